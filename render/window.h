// Window: a desktop window with a GL 3.3 core context (GLFW on X11), turning its mouse, key and
// size events into plain WindowEvents so that front-end code never includes GLFW. Positions are
// framebuffer pixels with the origin at the bottom-left, +y up (the engine's screen space).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct GLFWwindow;

namespace render {

enum class Key { Other, Escape, F1, F5, F6, W, A, S, D, Up, Down, Left, Right };
enum class MouseButton { Left, Right, Other };

struct WindowEvent {
  enum class Kind { MouseDown, MouseMove, MouseUp, KeyDown, KeyUp, Resize, FocusLost };
  Kind kind;
  MouseButton button = MouseButton::Other;
  Key key = Key::Other;
  bool shift = false;           // a Shift key was held
  engine::Vec2 position{0, 0};  // pointer, framebuffer pixels, bottom-left origin
  int width = 0, height = 0;    // Resize: the new framebuffer size
};

struct WindowOptions {
  int width = 540;  // window size in screen coordinates (portrait by default)
  int height = 960;
  std::string title = "Forgeline";
  int samples = 4;  // multisampling of the default framebuffer; 0 for none
  bool vsync = true;
};

class Window {
 public:
  // Opens the window and makes its context current. Null with `error` when there is no display
  // (one line, no GLFW jargon) or no GL 3.3 core context.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Collects pending events; read them with TakeEvents.
  void PollEvents();
  std::vector<WindowEvent> TakeEvents();
  bool shouldClose() const;
  void RequestClose();
  void SwapBuffers();
  void BindDefaultFramebuffer() const;
  int framebufferWidth() const { return fbWidth_; }
  int framebufferHeight() const { return fbHeight_; }
  // Seconds since the window opened, from the monotonic clock.
  double Seconds() const;
  GLFWwindow* handle() const { return window_; }

 private:
  Window() = default;
  static Window* Of(GLFWwindow* w);
  void Push(WindowEvent e) { events_.push_back(e); }
  engine::Vec2 ToFramebuffer(double x, double y) const;
  void InstallCallbacks();

  GLFWwindow* window_ = nullptr;
  int fbWidth_ = 0, fbHeight_ = 0;
  bool shift_ = false;
  std::vector<WindowEvent> events_;
};

}  // namespace render
