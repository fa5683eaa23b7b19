// ScreensScene: the screens fixture (scenes/fixtures/screens.json) in a headless engine whose
// store outlives it, so a test can restart the game on the same progress; presses on interface
// elements go through the real input and event stages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/tween/ease.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/progress_keys.h"
#include "tests/game/game_scene.h"

namespace game::test {

inline constexpr double kFrame = 1.0 / 60;

// Keeps what the store commits in a map the test owns: a new engine on the same shelf is a
// restart of the game on the same device.
class ShelfBackend final : public engine::PrefBackend {
 public:
  explicit ShelfBackend(engine::PrefMap& shelf) : shelf_(shelf) {}
  engine::PrefMap Load() override { return shelf_; }
  bool Commit(const engine::PrefMap& changes) override {
    for (const auto& [key, value] : changes) shelf_[key] = value;
    return true;
  }
  std::string Describe() const override { return "test shelf"; }

 private:
  engine::PrefMap& shelf_;
};

// A tween's value after `elapsed` seconds of its own time (whole frames: its first advance
// counts a whole frame, whether it was started inside that frame or before it): `from` through
// the delay, `to` from its end on.
inline float TweenValue(float from, float to, float duration, float delay, engine::Ease ease,
                        double elapsed) {
  const double t = (elapsed - delay) / duration;
  if (t <= 0) return from;
  if (t >= 1) return to;
  return from + (to - from) * engine::EaseValue(ease, static_cast<float>(t));
}

// One tweened value of a table row: how to read it, its two ends and its timing.
struct Track {
  std::string name;
  std::function<float()> value;
  float from, to, duration, delay;
  engine::Ease ease;
};

// Where an element stands in the scene file, before anything moved it.
struct Pose {
  engine::Vec3 position;  // local
  float scale = 1;        // local x
  float alpha = 1;        // its Image's, when it has one
};

class ScreensScene : public testing::Test {
 protected:
  static constexpr const char* kFixture = FORGELINE_SOURCE_DIR "/scenes/fixtures/screens.json";

  void SetUp() override {
    engine::AudioService::SetOutput(engine::AudioOutput::Off);
    QuietLog();
  }

  // Starts the game on the shelf; a first run unless the entry animation was played before.
  // Runs the first frame (every before-first-frame handler).
  void Launch() {
    e_.reset();
    e_ = std::make_unique<engine::Engine>(
        engine::EngineConfig{},
        std::make_unique<engine::PrefStore>(std::make_unique<ShelfBackend>(shelf_)));
    LoadSceneFrom(*e_, kFixture);
    e_->Step();
  }
  // A launch on a device where the game ran before: the entry overlay plays.
  void LaunchAgain() {
    shelf_[std::string(keys::kEntryAnimDontPlay.name)] = engine::PrefValue{};  // int 0
    Launch();
  }
  void TearDown() override { e_.reset(); }

  // The poses of every interface element as the fixture places them, from a copy loaded on its
  // own (no frame run, so no entry moved anything).
  const Pose& Designed(const std::string& path) {
    if (designed_.empty()) ReadDesign();
    auto it = designed_.find(path);
    if (it == designed_.end()) throw std::runtime_error("the screens fixture has no " + path);
    return it->second;
  }

  // Reads of an element's local values, for tracks.
  std::function<float()> PosX(std::string path) {
    return [this, path] { return Tf(path).localPosition().x; };
  }
  std::function<float()> PosY(std::string path) {
    return [this, path] { return Tf(path).localPosition().y; };
  }
  std::function<float()> ScaleX(std::string path) {
    return [this, path] { return Tf(path).localScale().x; };
  }
  std::function<float()> Alpha(std::string path) {
    return [this, path] { return Component<engine::Image>(path).color.a; };
  }
  std::function<float()> Fill(std::string path) {
    return [this, path] { return Component<engine::Image>(path).fillAmount; };
  }

  // Checks every track after every frame until `until` seconds of tween time. `started` is the
  // frame time before the tweens' first advance: the frame that started them minus one frame,
  // or the current time for tweens started between frames.
  void ExpectTracks(const std::vector<Track>& tracks, double started, double until) {
    while (Now() - started < until - 1e-9) {
      e_->Step();
      const double elapsed = Now() - started;
      for (const Track& t : tracks) {
        const float expected = TweenValue(t.from, t.to, t.duration, t.delay, t.ease, elapsed);
        const float tolerance = 1e-3f * std::max(1.0f, std::abs(t.to - t.from));
        EXPECT_NEAR(t.value(), expected, tolerance) << t.name << " at " << elapsed << " s";
      }
    }
  }

  engine::Engine& E() { return *e_; }
  engine::GameObject& Object(const std::string& path) {
    return ObjectAt(*e_, path, "the screens fixture");
  }
  template <class T>
  T& Component(const std::string& path) {
    return ComponentAt<T>(*e_, path, "the screens fixture");
  }
  engine::Transform& Tf(const std::string& path) { return Object(path).transform(); }
  bool Active(const std::string& path) { return Object(path).activeSelf(); }

  void Frames(int n) { StepFrames(*e_, n); }
  // Frames until `seconds` more of simulated time have passed.
  void RunFor(double seconds) { e_->RunFor(seconds); }
  double Now() const { return e_->time().frameTime; }

  // Press and release over the centre of an element, one frame each.
  void Tap(const std::string& path, int finger = 0) {
    const engine::Vec2 at = Centre(path);
    Input().QueuePointer(finger, at, true);
    e_->Step();
    Input().QueuePointer(finger, at, false);
    e_->Step();
  }
  engine::Vec2 Centre(const std::string& path) {
    return Component<engine::RectTransform>(path).ScreenRect().center();
  }
  engine::Input& Input() { return e_->Get<engine::Input>(); }

  engine::PrefMap shelf_;
  std::unique_ptr<engine::Engine> e_;

 private:
  void ReadDesign() {
    engine::Engine pristine;
    LoadSceneFrom(pristine, kFixture);
    engine::GameObject* canvas = pristine.FindObject("/Canvas");
    engine::RectTransform::SyncTree(canvas->transform());
    Record(canvas->transform());
  }
  void Record(const engine::Transform& t) {
    Pose& pose = designed_[t.gameObject().path()];
    pose.position = t.localPosition();
    pose.scale = t.localScale().x;
    if (auto* image = t.gameObject().GetComponent<engine::Image>()) pose.alpha = image->color.a;
    for (const engine::Transform* child : t.children()) Record(*child);
  }

  std::map<std::string, Pose> designed_;
};

}  // namespace game::test
