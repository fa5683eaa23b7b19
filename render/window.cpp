// GLFW window. GLFW 3.3 has no headless platform: glfwInit fails at once without a display,
// which is what `forgeline play` reports.
#include "render/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "render/gl.h"

namespace render {
namespace {

std::string g_lastGlfwError;

void OnGlfwError(int, const char* description) {
  g_lastGlfwError = description ? description : "";
}

Key KeyOf(int key) {
  switch (key) {
    case GLFW_KEY_ESCAPE:
      return Key::Escape;
    case GLFW_KEY_F1:
      return Key::F1;
    case GLFW_KEY_F5:
      return Key::F5;
    case GLFW_KEY_F6:
      return Key::F6;
    case GLFW_KEY_W:
      return Key::W;
    case GLFW_KEY_A:
      return Key::A;
    case GLFW_KEY_S:
      return Key::S;
    case GLFW_KEY_D:
      return Key::D;
    case GLFW_KEY_UP:
      return Key::Up;
    case GLFW_KEY_DOWN:
      return Key::Down;
    case GLFW_KEY_LEFT:
      return Key::Left;
    case GLFW_KEY_RIGHT:
      return Key::Right;
    default:
      return Key::Other;
  }
}

MouseButton ButtonOf(int button) {
  if (button == GLFW_MOUSE_BUTTON_LEFT) return MouseButton::Left;
  if (button == GLFW_MOUSE_BUTTON_RIGHT) return MouseButton::Right;
  return MouseButton::Other;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    error = "no display to open a window on (" + g_lastGlfwError + ")";
    return nullptr;
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, options.samples > 1 ? options.samples : 0);
  GLFWwindow* handle =
      glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!handle) {
    error = "cannot open a window with a GL 3.3 core context (" + g_lastGlfwError + ")";
    glfwTerminate();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->window_ = handle;
  glfwSetWindowUserPointer(handle, w.get());
  glfwMakeContextCurrent(handle);
  glfwSwapInterval(options.vsync ? 1 : 0);
  glfwGetFramebufferSize(handle, &w->fbWidth_, &w->fbHeight_);
  w->InstallCallbacks();
  return w;
}

Window::~Window() {
  if (window_) glfwDestroyWindow(window_);
  glfwTerminate();
}

Window* Window::Of(GLFWwindow* w) {
  return static_cast<Window*>(glfwGetWindowUserPointer(w));
}

engine::Vec2 Window::ToFramebuffer(double x, double y) const {
  int ww = 1, wh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  const double sx = ww > 0 ? static_cast<double>(fbWidth_) / ww : 1.0;
  const double sy = wh > 0 ? static_cast<double>(fbHeight_) / wh : 1.0;
  // GLFW's cursor is top-left based; the engine's screen is bottom-left based.
  return {static_cast<float>(x * sx), static_cast<float>(fbHeight_ - y * sy)};
}

void Window::InstallCallbacks() {
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* h, int button, int action, int mods) {
    Window* w = Of(h);
    double x = 0, y = 0;
    glfwGetCursorPos(h, &x, &y);
    WindowEvent e{action == GLFW_PRESS ? WindowEvent::Kind::MouseDown : WindowEvent::Kind::MouseUp};
    e.button = ButtonOf(button);
    e.shift = (mods & GLFW_MOD_SHIFT) != 0;
    e.position = w->ToFramebuffer(x, y);
    w->Push(e);
  });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* h, double x, double y) {
    Window* w = Of(h);
    WindowEvent e{WindowEvent::Kind::MouseMove};
    e.shift = w->shift_;
    e.position = w->ToFramebuffer(x, y);
    w->Push(e);
  });
  glfwSetKeyCallback(window_, [](GLFWwindow* h, int key, int, int action, int mods) {
    Window* w = Of(h);
    w->shift_ = (mods & GLFW_MOD_SHIFT) != 0;
    if (action == GLFW_REPEAT) return;
    WindowEvent e{action == GLFW_PRESS ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp};
    e.key = KeyOf(key);
    e.shift = w->shift_;
    w->Push(e);
  });
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* h, int width, int height) {
    Window* w = Of(h);
    w->fbWidth_ = width;
    w->fbHeight_ = height;
    WindowEvent e{WindowEvent::Kind::Resize};
    e.width = width;
    e.height = height;
    w->Push(e);
  });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* h, int focused) {
    if (!focused) Of(h)->Push(WindowEvent{WindowEvent::Kind::FocusLost});
  });
}

void Window::PollEvents() {
  glfwPollEvents();
}

std::vector<WindowEvent> Window::TakeEvents() {
  std::vector<WindowEvent> out;
  out.swap(events_);
  return out;
}

bool Window::shouldClose() const {
  return glfwWindowShouldClose(window_);
}
void Window::RequestClose() {
  glfwSetWindowShouldClose(window_, GLFW_TRUE);
}
void Window::SwapBuffers() {
  glfwSwapBuffers(window_);
}
void Window::BindDefaultFramebuffer() const {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
double Window::Seconds() const {
  return glfwGetTime();
}

}  // namespace render
