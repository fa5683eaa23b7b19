// GLFW window. GLFW 3.3 has no headless platform: glfwInit fails at once without a display,
// which is what `forgeline play` reports.
#include "render/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>

#include "render/gl.h"

namespace render {
namespace {

// Opens a GLFW window with a GL 3.3 core context and turns its callbacks into a queue of
// WindowEvents. GLFW runs the callbacks while PollEvents or WaitEvents is executing; they find
// their Window through the user pointer and push events, which TakeEvents then hands over. The
// cached framebuffer size links the resize callback to the mouse ones, which need it to convert
// positions. Open starts GLFW and the destructor shuts it down for the whole process, so only one
// Window can live at a time.
std::string g_lastGlfwError;

void OnGlfwError(int, const char* description) {
  // Copied, because GLFW keeps the text only for a limited time; Open adds it to its error
  // messages.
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
    case GLFW_KEY_F11:
      return Key::F11;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
      return Key::Enter;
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
    // Unlisted keys still produce events, all as Key::Other.
    default:
      return Key::Other;
  }
}

MouseButton ButtonOf(int button) {
  if (button == GLFW_MOUSE_BUTTON_LEFT) return MouseButton::Left;
  if (button == GLFW_MOUSE_BUTTON_RIGHT) return MouseButton::Right;
  return MouseButton::Other;
}

struct FittedSize {
  int width, height;
};

// The asked size, shrunk (keeping its shape) where it, scaled to the monitor, would not fit the
// primary monitor's work area: a portrait 540 x 960 window at scale 2 needs 1920 rows.
FittedSize FitToWorkArea(const WindowOptions& options) {
  FittedSize size{options.width, options.height};
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  if (!monitor) return size;
  float sx = 1, sy = 1;
  if (options.scaleToMonitor) glfwGetMonitorContentScale(monitor, &sx, &sy);
  int x = 0, y = 0, w = 0, h = 0;
  glfwGetMonitorWorkarea(monitor, &x, &y, &w, &h);
  if (w <= 0 || h <= 0) return size;
  // Takes the tighter of the two axes and leaves a 5% margin; a monitor scale below 1 is counted
  // as 1. For 540 x 960 at scale 2 on a 1920 x 1050 work area, the height gives 997.5 / 1920 =
  // 0.52, so the window becomes 280 x 498.
  const double fit = std::min({1.0, 0.95 * w / (size.width * std::max(sx, 1.0f)),
                               0.95 * h / (size.height * std::max(sy, 1.0f))});
  size.width = std::max(1, static_cast<int>(size.width * fit));
  size.height = std::max(1, static_cast<int>(size.height * fit));
  return size;
}

// The monitor that holds the centre of the window, else the primary one.
GLFWmonitor* MonitorOf(GLFWwindow* window) {
  int wx = 0, wy = 0, ww = 0, wh = 0;
  glfwGetWindowPos(window, &wx, &wy);
  glfwGetWindowSize(window, &ww, &wh);
  const int cx = wx + ww / 2, cy = wy + wh / 2;
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  for (int i = 0; i < count; ++i) {
    int mx = 0, my = 0;
    glfwGetMonitorPos(monitors[i], &mx, &my);
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
    // The far edges are excluded, so a centre on the border of two adjoining monitors belongs to
    // just one.
    if (mode && cx >= mx && cx < mx + mode->width && cy >= my && cy < my + mode->height)
      return monitors[i];
  }
  return glfwGetPrimaryMonitor();
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  // Set before glfwInit so that a failure there already has a description to report.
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
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, options.scaleToMonitor ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_SAMPLES, options.samples > 1 ? options.samples : 0);
  // Asks GLFW about monitors, so it has to come after glfwInit.
  const FittedSize size = FitToWorkArea(options);
  GLFWwindow* handle =
      glfwCreateWindow(size.width, size.height, options.title.c_str(), nullptr, nullptr);
  if (!handle) {
    error = "cannot open a window with a GL 3.3 core context (" + g_lastGlfwError + ")";
    // No Window exists yet whose destructor would shut GLFW down.
    glfwTerminate();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->window_ = handle;
  // Must precede InstallCallbacks, whose handlers use this pointer unchecked. The Window lives on
  // the heap, so returning the unique_ptr does not move it.
  glfwSetWindowUserPointer(handle, w.get());
  glfwMakeContextCurrent(handle);
  // Acts on the current context, so it follows glfwMakeContextCurrent.
  glfwSwapInterval(options.vsync ? 1 : 0);
  // The resize callback reports only later changes, so the first size is read here.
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

// Scales window coordinates to framebuffer pixels and flips y. With an 800 x 600 window and a 1600
// x 1200 framebuffer, the cursor at (100, 50) becomes (200, 1100). A window size of zero falls
// back to a scale of 1 to avoid dividing by it.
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
    // The button callback carries no position, so it is asked for here.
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
    // Cursor callbacks carry no modifiers; this is the state seen at the last key event.
    e.shift = w->shift_;
    e.position = w->ToFramebuffer(x, y);
    w->Push(e);
  });
  glfwSetKeyCallback(window_, [](GLFWwindow* h, int key, int, int action, int mods) {
    Window* w = Of(h);
    w->shift_ = (mods & GLFW_MOD_SHIFT) != 0;
    // Repeats are dropped only after shift_ is updated, so a held key yields a single KeyDown.
    if (action == GLFW_REPEAT) return;
    WindowEvent e{action == GLFW_PRESS ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp};
    e.key = KeyOf(key);
    e.shift = w->shift_;
    e.alt = (mods & GLFW_MOD_ALT) != 0;
    w->Push(e);
  });
  glfwSetWindowIconifyCallback(window_, [](GLFWwindow* h, int iconified) {
    Of(h)->Push(WindowEvent{iconified ? WindowEvent::Kind::Hidden : WindowEvent::Kind::Shown});
  });
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* h, int width, int height) {
    Window* w = Of(h);
    // Stored before the event is queued, so mouse positions converted from now on use the new
    // size.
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
  // The swap empties the queue, so each event is handed out once.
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

// Leaving fullscreen restores the position and size saved on entering. Without a monitor or video
// mode nothing changes.
void Window::ToggleFullscreen() {
  if (fullscreen()) {
    glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedWidth_, windowedHeight_,
                         GLFW_DONT_CARE);
    return;
  }
  GLFWmonitor* monitor = MonitorOf(window_);
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (!mode) return;
  // Must be read before glfwSetWindowMonitor, after which these calls would describe the
  // fullscreen window.
  glfwGetWindowPos(window_, &windowedX_, &windowedY_);
  glfwGetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  // Passing the monitor's current mode keeps its resolution and refresh rate.
  glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

bool Window::fullscreen() const {
  return glfwGetWindowMonitor(window_) != nullptr;
}

bool Window::hidden() const {
  return glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE ||
         glfwGetWindowAttrib(window_, GLFW_VISIBLE) == GLFW_FALSE;
}

// Returns at the first event or after the given time, whichever comes sooner.
void Window::WaitEvents(double seconds) {
  glfwWaitEventsTimeout(seconds);
}

float Window::contentScale() const {
  float sx = 1, sy = 1;
  glfwGetWindowContentScale(window_, &sx, &sy);
  return std::max(sx, sy);
}

GamepadState Window::Gamepad() const {
  GamepadState state;
  // The first joystick with a gamepad mapping and a readable state wins; if none has, the state is
  // returned as constructed.
  for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST; ++id) {
    GLFWgamepadstate pad;
    if (!glfwJoystickIsGamepad(id) || !glfwGetGamepadState(id, &pad)) continue;
    state.connected = true;
    // GLFW's stick y grows towards the player.
    state.leftStick = {pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]};
    state.south = pad.buttons[GLFW_GAMEPAD_BUTTON_A] == GLFW_PRESS;
    break;
  }
  return state;
}

}  // namespace render
