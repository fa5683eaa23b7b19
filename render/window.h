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

enum class Key { Other, Escape, F1, F5, F6, F11, Enter, W, A, S, D, Up, Down, Left, Right };
enum class MouseButton { Left, Right, Other };

struct WindowEvent {
  // Hidden: minimised (iconified); Shown: restored from it.
  enum class Kind {
    MouseDown,
    MouseMove,
    MouseUp,
    KeyDown,
    KeyUp,
    Resize,
    FocusLost,
    Hidden,
    Shown
  };
  Kind kind;
  MouseButton button = MouseButton::Other;
  Key key = Key::Other;
  bool shift = false;           // a Shift key was held
  bool alt = false;             // an Alt key was held (keys)
  engine::Vec2 position{0, 0};  // pointer, framebuffer pixels, bottom-left origin
  int width = 0, height = 0;    // Resize: the new framebuffer size
};

struct WindowOptions {
  int width = 540;  // window size in screen coordinates (portrait by default)
  int height = 960;
  std::string title = "Forgeline";
  int samples = 4;  // multisampling of the default framebuffer; 0 for none
  bool vsync = true;
  // The size is in the monitor's logical pixels: on a monitor with a content scale of 2 the
  // window opens twice as large (within the monitor's work area), so the canvas, which scales
  // with the framebuffer, keeps its size on the desk.
  bool scaleToMonitor = true;
};

// The first connected gamepad through GLFW's mappings (its built-in database of controllers).
struct GamepadState {
  bool connected = false;
  engine::Vec2 leftStick{0, 0};  // -1..1 each, +y up (pushed away from the player)
  bool south = false;            // the bottom face button (A / cross)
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
  // Fullscreen on the monitor the window is on, at its current video mode; again: back to the
  // window's last size and place.
  void ToggleFullscreen();
  bool fullscreen() const;
  // Minimised: nothing is to be drawn.
  bool hidden() const;
  // Sleeps until an event arrives or `seconds` pass (while hidden, instead of drawing).
  void WaitEvents(double seconds);
  // The monitor's content scale (1 on a plain monitor).
  float contentScale() const;
  GamepadState Gamepad() const;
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
  int windowedX_ = 0, windowedY_ = 0, windowedWidth_ = 0, windowedHeight_ = 0;
  std::vector<WindowEvent> events_;
};

}  // namespace render
