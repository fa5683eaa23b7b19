// What every front end sets up the same way: the store, the engine with its seed, the scene
// loader and scripted input. `sim`, `play` and `shot` differ only in the clock and the output.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/core/engine.h"

namespace app {

struct SessionOptions {
  std::string scene;                 // empty: the default scene
  std::optional<std::string> prefs;  // store path; empty: the user's data directory
  bool fresh = false;                // a throw-away store in memory
  uint64_t seed = 1;
  std::string script;    // input script path, or empty
  bool verbose = false;  // the game's debug lines on stderr too
  // Balance overrides, "NAME=VALUE", applied over the balance file beside the scene.
  std::vector<std::string> balance;
  // A script's `screen W H` is the game's screen itself (from the start: its first such line),
  // so that a recorded window session replays on the very pixels it was played on whatever the
  // front end's size: `sim` runs at it, `play` and `shot` show it letterboxed. Off (the web
  // page), the front end keeps its own size and scales the script's points to it.
  bool scriptFixesScreen = false;
};

// The balance file read with a scene: balance.json in the scene's folder (none: the built-in
// values).
std::string BalancePathFor(const std::string& scenePath);

// The scene that runs when none is named: the factory, or the demo until the factory exists.
std::string DefaultScenePath();

// The screen that input scripts are written for (pixels, origin bottom-left).
inline constexpr float kScriptScreenWidth = 1080;
inline constexpr float kScriptScreenHeight = 1920;

class Session {
 public:
  // Throws std::runtime_error (or SceneError / ScriptError) with one clear message.
  explicit Session(const SessionOptions& options);
  ~Session();

  engine::Engine& engine() { return *engine_; }
  // True when the script names its screen and the options let it fix the game's screen.
  bool screenFixed() const { return screenFixed_; }
  // The front end's own size (a window's framebuffer, a shot's picture): the game's screen,
  // unless the script fixes it.
  void SetFrontEndScreen(int width, int height);
  // Feeds the script's events that are due before the frame at `frameTime` runs.
  void PlayScript(double frameTime);
  // One frame of the headless clock, with the script played first.
  void Step();
  const std::string& scenePath() const { return scenePath_; }

 private:
  void ApplyJoystick(engine::Vec2 deflection);
  void FixScreen(const std::vector<ScriptEvent>& events);
  void ApplyScreen(engine::Vec2 size);
  void ApplyPointer(int finger, engine::Vec2 point, bool down);
  void ApplyCall(const ScriptEvent& e);
  engine::Object* ResolveArgument(const engine::OpInfo& op, const std::string& path,
                                  const std::string& where);

  std::string scenePath_;
  std::string scriptName_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<ScriptPlayer> script_;
  engine::Vec2 lastPoint_[10] = {};
  engine::Vec2 scriptScreen_{kScriptScreenWidth,
                             kScriptScreenHeight};  // what the points are pixels of
  bool screenFixed_ = false;
};

}  // namespace app
