// FactoryScene: the level (scenes/factory.json) in a headless engine with a throw-away store,
// driven the way the headless runner drives it: input script lines (joystick through the
// keyboard axes, pointer presses, operation calls) played before each frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/state_dump.h"
#include "game/persistence/world_saver.h"
#include "tests/game/game_scene.h"

namespace game::test {

inline const std::string kFactoryScene = FORGELINE_SOURCE_DIR "/scenes/factory.json";
inline const std::string kFirstLoopScript =
    FORGELINE_SOURCE_DIR "/scenes/fixtures/factory_first_loop.txt";

class FactoryRun {
 public:
  explicit FactoryRun(uint64_t seed = 1, const std::function<void(engine::PrefStore&)>& before = {})
      : engine_(MakeConfig(seed)) {
    LoadSceneFrom(engine_, kFactoryScene, before);
  }

  // A session on `prefs`, keeping the world in it as the game's front ends do: a new run on the
  // same store resumes where the last one stopped. `scene` is the name the saver keeps for the
  // world's owner (WorldSaver::SetScene; empty: none).
  FactoryRun(std::unique_ptr<engine::PrefStore> prefs, uint64_t seed, const std::string& scene = "",
             bool adoptsUnownedWorld = false)
      : engine_(MakeConfig(seed), std::move(prefs)) {
    engine_.Get<persistence::WorldSaver>().SetScene(scene, adoptsUnownedWorld);
    LoadSceneFrom(engine_, kFactoryScene);
  }

  // Events are played before the frame they fall due in, as `forgeline sim --script` does.
  void UseScript(std::vector<app::ScriptEvent> events) {
    app::ScriptPlayer::Handlers h;
    h.joystick = [this](engine::Vec2 d) { engine_.Get<engine::Input>().SetKeyboardAxes(d.x, d.y); };
    h.pointer = [this](int finger, engine::Vec2 p, bool down) {
      if (down) last_[finger] = p;
      engine_.Get<engine::Input>().QueuePointer(finger, down ? p : last_[finger], down);
    };
    h.move = [this](int finger, engine::Vec2 p) {
      last_[finger] = p;
      engine_.Get<engine::Input>().QueuePointer(finger, p, true);
    };
    h.call = [this](const app::ScriptEvent& e) {
      Call(e.objectPath, e.component, e.operation, e.argument);
    };
    h.reload = [this] { engine_.RequestSceneReload(); };
    script_ = std::make_unique<app::ScriptPlayer>(std::move(events), std::move(h));
  }
  void UseScriptFile(const std::string& path) { UseScript(app::LoadInputScript(path)); }
  void UseScriptText(const std::string& text) { UseScript(app::ParseInputScript(text, "inline")); }

  void Step() {
    const engine::Time& t = engine_.time();
    if (script_) script_->PlayUntil(static_cast<double>(t.frameCount + 1) / t.targetFrameRate);
    engine_.Step();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Frames until the engine time has reached `seconds`.
  void RunUntil(double seconds) {
    while (engine_.time().frameTime < seconds - 1e-9) Step();
  }

  // Runs a bound operation by name, as the script's `call` line does.
  void Call(const std::string& path, const std::string& component, const std::string& operation,
            const std::string& argument = "") {
    engine::GameObject& o = Object(path);
    for (engine::Component* c : o.components()) {
      if (c->type().name != component) continue;
      const engine::OpInfo* op = c->type().FindOp(operation);
      if (!op) throw std::runtime_error(component + " has no operation " + operation);
      engine::OpArg arg;
      arg.kind = op->argKind;
      switch (op->argKind) {
        case engine::OpArg::Kind::None:
          break;
        case engine::OpArg::Kind::Bool:
          arg.b = argument == "true" || argument == "1";
          break;
        case engine::OpArg::Kind::Int:
          arg.i = std::stoi(argument);
          break;
        case engine::OpArg::Kind::Float:
          arg.f = std::stof(argument);
          break;
        case engine::OpArg::Kind::String:
          arg.s = argument;
          break;
        case engine::OpArg::Kind::Object:
          arg.object = ObjectArgument(*op, argument);
          break;
      }
      op->invoke(*c, arg);
      return;
    }
    throw std::runtime_error(path + " has no " + component + " component");
  }

  // The object at `path`, or its component of the type the operation takes (as the runner's
  // `call` resolves it): handing an object where a component is expected corrupts memory.
  engine::Object* ObjectArgument(const engine::OpInfo& op, const std::string& path) {
    engine::GameObject& o = Object(path);
    if (!op.argType) return &o;
    for (engine::Component* c : o.components())
      if (c->type().IsA(op.argType())) return c;
    throw std::runtime_error(path + " has no component of the type the operation takes");
  }
  engine::GameObject& Object(const std::string& path) {
    return ObjectAt(engine_, path, "the factory");
  }
  template <class T>
  T& ComponentOf(const std::string& path) {
    return ComponentAt<T>(engine_, path, "the factory");
  }

  // FNV-1a over the compact state dump: objects, fields, stored keys, time and frame.
  uint64_t StateHash() const {
    const std::string text = engine::DumpState(engine_).dump();
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
      h ^= c;
      h *= 1099511628211ull;
    }
    return h;
  }

  engine::Engine& engine() { return engine_; }
  double Now() const { return engine_.time().frameTime; }

 private:
  static engine::EngineConfig MakeConfig(uint64_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    return config;
  }

  engine::Engine engine_;
  std::unique_ptr<app::ScriptPlayer> script_;
  engine::Vec2 last_[10] = {};
};

class FactoryScene : public testing::Test {
 protected:
  void SetUp() override { QuietLog(); }

  // Error lines logged since the test began, one per line, for failure messages.
  static std::string LoggedErrors() {
    std::string out;
    for (const auto& entry : engine::Log::Recent())
      if (entry.level == engine::LogLevel::Error) out += entry.message + "\n";
    return out;
  }
};

}  // namespace game::test
