// CarryScene: the carry fixture (scenes/fixtures/carry.json) loaded into a headless engine with
// a throw-away store, and the moves that the carry tests make: teleporting a visitor, running
// frames, reading the pool's items.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/foundation/progress_keys.h"
#include "game/player/player_trigger_controller.h"
#include "game/workers/helper.h"
#include "tests/game/game_scene.h"

namespace game::test {

class CarryScene : public GameScene {
 protected:
  // Points of the fixture, world coordinates.
  static constexpr engine::Vec3 kOutside{0, 0, -12};   // touches no trigger volume
  static constexpr engine::Vec3 kWoodArea{-6, 0, -6};  // inside the wood area only
  static constexpr engine::Vec3 kIronArea{6, 0, -6};   // inside the iron area only
  static constexpr engine::Vec3 kPile{0, 0, 8};        // inside the unloading area only

  CarryScene() : GameScene("carry") {}

  // Loads the fixture; `before` may fill the store first (it is fresh otherwise). The helper
  // is sent away unless `keepHelper`, so that only the test's own visitors touch the areas.
  void Load(const std::function<void(engine::PrefStore&)>& before = {}, bool keepHelper = false) {
    LoadFixture(before);
    if (!keepHelper) Object("/Helpers/Helper0").SetActive(false);
    e_.Step();  // before-first-frame handlers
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

  // Frames covering `steps` more physics steps.
  void FixedSteps(uint64_t steps) {
    const uint64_t target = e_.time().fixedStepCount + steps;
    while (e_.time().fixedStepCount < target) e_.Step();
  }

  // The player's column, with `n` items taken at the wood area and landed on his back.
  void StackOnPlayer(int n) {
    Player().TriggerParent = &WoodEntry();
    Player().WoodStackControl();
    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(Player().StackList.size()) == n; }));
    Player().WoodStackStop();
    Frames(60);  // slides and landing jumps end
    ASSERT_EQ(Player().StackCount, n);
  }
};

}  // namespace game::test
