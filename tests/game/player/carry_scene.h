// CarryScene: the carry fixture (scenes/fixtures/carry.json) loaded into a headless engine with
// a throw-away store, and the moves that the carry tests make: teleporting a visitor, running
// frames, reading the pool's items.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "game/foundation/progress_keys.h"
#include "game/player/player_trigger_controller.h"
#include "game/workers/helper.h"

namespace game::test {

class CarryScene : public testing::Test {
 protected:
  // Points of the fixture, world coordinates.
  static constexpr engine::Vec3 kOutside{0, 0, -12};   // touches no trigger volume
  static constexpr engine::Vec3 kWoodArea{-6, 0, -6};  // inside the wood area only
  static constexpr engine::Vec3 kIronArea{6, 0, -6};   // inside the iron area only
  static constexpr engine::Vec3 kPile{0, 0, 8};        // inside the unloading area only

  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearRecent();
  }

  // Loads the fixture; `before` may fill the store first (it is fresh otherwise). The helper
  // is sent away unless `keepHelper`, so that only the test's own visitors touch the areas.
  void Load(const std::function<void(engine::PrefStore&)>& before = {}, bool keepHelper = false) {
    if (before) before(e_.prefs());
    e_.SetSceneLoader(engine::SceneFileLoader(FORGELINE_SOURCE_DIR "/scenes/fixtures/carry.json"));
    e_.LoadScene();
    if (!keepHelper) Object("/Helpers/Helper0").SetActive(false);
    e_.Step();  // before-first-frame handlers
  }

  engine::GameObject& Object(const std::string& path) {
    engine::GameObject* o = e_.FindObject(path);
    if (!o) throw std::runtime_error("the carry fixture has no " + path);
    return *o;
  }
  template <class T>
  T& ComponentOf(const std::string& path) {
    T* c = Object(path).GetComponent<T>();
    if (!c) throw std::runtime_error(path + " has no such component");
    return *c;
  }

  PlayerTriggerController& Player() { return *PlayerTriggerController::Instance(); }
  engine::Transform& Holder() { return *Player().transform().GetChild(2); }
  engine::Transform& WoodEntry() { return *Object("/WoodSite/WoodArea").transform().GetChild(1); }

  // Helper i, active and standing still (its navigation agent off) at `at`, so that the test
  // moves it; its own handlers still run.
  Helper& StandingHelper(int i, engine::Vec3 at) {
    engine::GameObject& o = Object("/Helpers/Helper" + std::to_string(i));
    o.SetActive(true);
    o.GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
    o.transform().SetPosition(at);
    return *o.GetComponent<Helper>();
  }

  // An untagged moving collider (a kinematic body), like nothing the game sends into areas.
  engine::GameObject& Stranger(engine::Vec3 at) {
    engine::GameObject& o = e_.CreateObject("Stranger");
    o.AddComponent<engine::Rigidbody>().isKinematic = true;
    o.AddComponent<engine::BoxCollider>();
    o.transform().SetPosition(at);
    return o;
  }

  // The transform moves its body at the next physics step (a teleport).
  void Place(const std::string& path, engine::Vec3 at) { Object(path).transform().SetPosition(at); }
  void PlacePlayer(engine::Vec3 at) { Place("/Player", at); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) e_.Step();
  }
  // Frames until `done` holds after one (at most `limit` seconds); false if it never did.
  bool RunUntil(const std::function<bool()>& done, double limit = 10) {
    const double end = e_.time().frameTime + limit;
    while (e_.time().frameTime < end) {
      e_.Step();
      if (done()) return true;
    }
    return false;
  }
  // Frames covering `steps` more physics steps.
  void FixedSteps(uint64_t steps) {
    const uint64_t target = e_.time().fixedStepCount + steps;
    while (e_.time().fixedStepCount < target) e_.Step();
  }
  double Now() const { return e_.time().frameTime; }

  // The player's column, with `n` items taken at the wood area and landed on his back.
  void StackOnPlayer(int n) {
    Player().TriggerParent = &WoodEntry();
    Player().WoodStackControl();
    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(Player().StackList.size()) == n; }));
    Player().WoodStackStop();
    Frames(60);  // slides and landing jumps end
    ASSERT_EQ(Player().StackCount, n);
  }

  engine::Engine e_;
};

inline void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace game::test
