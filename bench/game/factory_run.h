// The factory as the frame benchmarks run it: the level (scenes/factory.json) from a fresh store
// or from an unlocked one made here, driven through the Input service by the charge loop below,
// as `forgeline sim --script` would drive it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "game/foundation/progress_keys.h"

namespace bench {

enum class Progress { Fresh, Unlocked };
// Whether the charge loop also walks the show row, collecting what the platforms pay out.
enum class Route { Generators, GeneratorsAndShowRow };

// Every purchase zone bought, three helpers hired, battery and panel levels 2 in both sets,
// every show platform stocked (its display dummy shown) and the tutorial over.
inline engine::PrefMap UnlockedProgress() {
  namespace keys = game::keys;
  engine::PrefMap stored;
  auto setInt = [&](keys::IntKey k, int v) {
    stored[std::string(k.name)] = {engine::PrefValue::Type::Int, v, 0};
  };
  auto setFloat = [&](keys::FloatKey k, float v) {
    stored[std::string(k.name)] = {engine::PrefValue::Type::Float, 0, v};
  };
  for (const keys::ZoneKeys& zone : keys::kZones) {
    setFloat(zone.price, zone.price.defaultValue);
    setFloat(zone.pay, zone.price.defaultValue);
    setFloat(zone.fill, 1.0f);
  }
  setInt(keys::kHelperPiece, 3);
  for (const keys::SetKeys* set : {&keys::kSet1, &keys::kSet2}) {
    setInt(set->batteryLvl, 2);
    setInt(set->panelLvl, 2);
  }
  for (const keys::IntKey& plat : keys::kShowPlats) setInt(plat, 1);
  setInt(keys::kTutorial, 1);
  setFloat(keys::kTotalMoney, 50000.0f);
  return stored;
}

// The charge loop: the start tap, then round and round set 1's tap generator, set 1's panel
// generator, set 2's panel generator and set 2's tap generator, tapping at each (a full push
// leaves a generator's hold). Between the panel generators the GeneratorsAndShowRow route walks
// the show row, over every platform's money, pausing on the show 1 zone, into which the money
// is paid while that zone is for sale. Straight legs at 8 m/s; the generator stops are those of
// scenes/fixtures/factory_first_loop.txt.
inline std::string ChargeLoopScript(double seconds, Route route) {
  struct Leg {
    float x, y;  // joystick deflection
    double duration;
  };
  // Each stop: the legs that lead to a generator, then its taps.
  const std::vector<Leg> toSet2Panel{{1, 0, 0.4375}};
  // Up between the panel blocks to z = 24.6, left to x = -9.8, right to 9.8 with a pause on the
  // show 1 zone at x = 0, back to x = 0 and down to set 2's panel.
  const std::vector<Leg> alongShowRowToSet2Panel{{1, 0, 0.21875}, {0, 1, 0.75},  {-1, 0, 1.225},
                                                 {1, 0, 1.225},   {0, 0, 1.5},   {1, 0, 1.225},
                                                 {-1, 0, 1.225},  {0, -1, 0.75}, {1, 0, 0.21875}};
  const std::vector<std::vector<Leg>> stops{
      {{0.9184f, 0.3956f, 1.77}, {0, 1, 1.0}, {-0.2563f, 0.9666f, 0.85}},  // to set 1's panel
      route == Route::GeneratorsAndShowRow ? alongShowRowToSet2Panel : toSet2Panel,
      {{-0.2563f, -0.9666f, 0.85}, {0, -1, 1.0}, {0.9184f, -0.3956f, 1.77}},  // to set 2's tap
      {{-1, 0, 3.25}},                                                        // to set 1's tap
  };
  std::string text;
  auto line = [&](double at, const std::string& what) {
    char t[32];
    std::snprintf(t, sizeof t, "at %.3f ", at);
    text += t + what + "\n";
  };
  auto taps = [&](double& at) {
    for (int i = 0; i < 20; ++i, at += 0.3) line(at + 1.2, "tap 540 600");
    at += 1.5;
  };
  line(1.0, "tap 540 960");
  double at = 1.6;
  line(at, "joystick -0.9925 -0.1222");  // from the start to set 1's tap generator: 13.1 m
  at += 1.637;
  line(at, "joystick 0 0");
  taps(at);
  while (at < seconds) {
    for (const std::vector<Leg>& legs : stops) {
      for (const Leg& leg : legs) {
        char j[48];
        std::snprintf(j, sizeof j, "joystick %.4f %.4f", leg.x, leg.y);
        line(at, j);
        at += leg.duration;
      }
      line(at, "joystick 0 0");
      taps(at);
    }
  }
  return text;
}

class FactoryRun {
 public:
  FactoryRun(Progress progress, double scriptSeconds, Route route = Route::GeneratorsAndShowRow) {
    engine::Log::SetEcho(false);
    auto backend = std::make_unique<engine::MemoryPrefBackend>();
    if (progress == Progress::Unlocked) backend->stored = UnlockedProgress();
    engine_ = std::make_unique<engine::Engine>(
        engine::EngineConfig{}, std::make_unique<engine::PrefStore>(std::move(backend)));
    engine_->SetSceneLoader(engine::SceneFileLoader(FORGELINE_SOURCE_DIR "/scenes/factory.json"));
    engine_->LoadScene();
    app::ScriptPlayer::Handlers h;
    h.joystick = [this](engine::Vec2 d) {
      engine_->Get<engine::Input>().SetKeyboardAxes(d.x, d.y);
    };
    h.pointer = [this](int finger, engine::Vec2 p, bool down) {
      engine_->Get<engine::Input>().QueuePointer(finger, p, down);
    };
    h.move = [this](int finger, engine::Vec2 p) {
      engine_->Get<engine::Input>().QueuePointer(finger, p, true);
    };
    h.call = [](const app::ScriptEvent&) {};
    h.reload = [] {};
    script_ = std::make_unique<app::ScriptPlayer>(
        app::ParseInputScript(ChargeLoopScript(scriptSeconds, route), "charge loop"), std::move(h));
  }

  void Step() {
    const engine::Time& t = engine_->time();
    script_->PlayUntil(static_cast<double>(t.frameCount + 1) / t.targetFrameRate);
    engine_->Step();
    peakObjects_ = std::max(peakObjects_, engine_->objectCount());
  }
  void RunUntil(double seconds) {
    while (engine_->time().frameTime < seconds - 1e-9) Step();
  }
  engine::Engine& engine() { return *engine_; }
  // The most objects the scene held at the end of a frame so far.
  size_t peakObjects() const { return peakObjects_; }

 private:
  size_t peakObjects_ = 0;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<app::ScriptPlayer> script_;
};

}  // namespace bench
