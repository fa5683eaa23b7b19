// GameScene: one fixture scene (scenes/fixtures/<name>.json) in a headless engine with a
// throw-away store, and the moves every game fixture makes: loading, finding objects and
// components by path, running frames. The free functions serve fixtures that own their engine.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"

namespace game::test {

inline std::string FixtureFile(const std::string& name) {
  return FORGELINE_SOURCE_DIR "/scenes/fixtures/" + name + ".json";
}

// No echo, and no lines kept from an earlier test.
inline void QuietLog() {
  engine::Log::SetEcho(false);
  engine::Log::ClearRecent();
}

// Makes `file` the scene `e` loads (and reloads) and loads it; `before` may fill the store first.
// No frame has run when this returns.
inline void LoadSceneFrom(engine::Engine& e, const std::string& file,
                          const std::function<void(engine::PrefStore&)>& before = {}) {
  if (before) before(e.prefs());
  e.SetSceneLoader(engine::SceneFileLoader(file));
  e.LoadScene();
}

// The object at `path`; throws naming `scene` (e.g. "the carry fixture") when there is none.
inline engine::GameObject& ObjectAt(engine::Engine& e, const std::string& path,
                                    const std::string& scene) {
  engine::GameObject* o = e.FindObject(path);
  if (!o) throw std::runtime_error(scene + " has no " + path);
  return *o;
}
template <class T>
T& ComponentAt(engine::Engine& e, const std::string& path, const std::string& scene) {
  T* c = ObjectAt(e, path, scene).GetComponent<T>();
  if (!c) throw std::runtime_error(path + " has no such component");
  return *c;
}

inline void StepFrames(engine::Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.Step();
}

inline void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class GameScene : public testing::Test {
 protected:
  // `fixture` names the file under scenes/fixtures/; `runLimit` is RunUntil's default, seconds.
  explicit GameScene(std::string fixture, double runLimit = 10)
      : file_(FixtureFile(fixture)), scene_("the " + fixture + " fixture"), runLimit_(runLimit) {}

  void SetUp() override { QuietLog(); }

  // Loads the fixture; `before` may fill the store first (it is fresh otherwise). No frame has
  // run when this returns.
  void LoadFixture(const std::function<void(engine::PrefStore&)>& before = {}) {
    LoadSceneFrom(e_, file_, before);
  }

  engine::GameObject& Object(const std::string& path) { return ObjectAt(e_, path, scene_); }
  template <class T>
  T& ComponentOf(const std::string& path) {
    return ComponentAt<T>(e_, path, scene_);
  }

  void Frames(int n) { StepFrames(e_, n); }
  // Frames until `done` holds after one (at most `limit` seconds, the fixture's default unless
  // given); false if it never did.
  bool RunUntil(const std::function<bool()>& done, std::optional<double> limit = std::nullopt) {
    const double end = Now() + limit.value_or(runLimit_);
    while (Now() < end) {
      e_.Step();
      if (done()) return true;
    }
    return false;
  }
  double Now() const { return e_.time().frameTime; }

  engine::Engine e_;

 private:
  std::string file_;
  std::string scene_;
  double runLimit_;
};

}  // namespace game::test
