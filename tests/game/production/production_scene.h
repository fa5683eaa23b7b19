// ProductionScene: the production fixture (scenes/fixtures/production.json) in a headless engine
// with a throw-away store: a pile with its cutting arm, a battery with its tap generator, a
// panel computer with its generator, a catching arm, the player and a "Helper" visitor. The
// moves the production tests make: placing visitors, taps, running frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "game/player/player_controller.h"
#include "game/production/arm_controller.h"
#include "game/production/batery.h"
#include "game/production/generator.h"
#include "game/production/panel_generator.h"
#include "game/production/panel_pc.h"
#include "tests/game/game_scene.h"

namespace game::test {

class ProductionScene : public GameScene {
 protected:
  // Points of the fixture, world coordinates.
  static constexpr engine::Vec3 kAway{0, 0, -6};  // touches no trigger volume
  static constexpr engine::Vec3 kGeneratorPad{
      -5, 0, 1.2};  // the tap generator's volume (its point is z 1.4)
  static constexpr engine::Vec3 kPanelPad{6, 0,
                                          -3.2};  // the panel generator's volume (point z -3.4)
  static constexpr engine::Vec3 kPile{0, 0, 9};   // the unloading area's volume
  static constexpr engine::Vec3 kVisitorHome{12, 0, -8};

  ProductionScene() : GameScene("production") {}

  // Loads the fixture; `before` may fill the store first, `edit` may change the scene before
  // its first frame. The player starts away from every volume unless `keepPlayer`.
  void Load(const std::function<void(engine::PrefStore&)>& before = {},
            const std::function<void()>& edit = {}, bool keepPlayer = false) {
    LoadFixture(before);
    if (!keepPlayer) PlacePlayer(kAway);
    if (edit) edit();
    e_.Step();  // before-first-frame handlers
  }

  Batery& Battery() { return ComponentOf<Batery>("/Battery"); }
  Generator& Gen() { return ComponentOf<Generator>("/Battery/GeneratorBase/Generator"); }
  PanelPc& Panel() { return ComponentOf<PanelPc>("/PanelComputer"); }
  PanelGenerator& PanelGen() {
    return ComponentOf<PanelGenerator>("/PanelComputer/PanelGenerator");
  }
  ArmController& Arm() { return ComponentOf<ArmController>("/CuttingArm"); }
  PlayerController& Controller() { return ComponentOf<PlayerController>("/Player"); }
  engine::Animator& PlayerAnimator() { return ComponentOf<engine::Animator>("/Player"); }
  engine::Transform& PlayerTransform() { return Object("/Player").transform(); }
  engine::Transform& Pile() { return Object("/Station1/PileRoot/Pile").transform(); }
  engine::Transform& Basket() { return Object("/CuttingArm/Basket").transform(); }

  // The transform moves its body at the next physics step (a teleport).
  void Place(const std::string& path, engine::Vec3 at) { Object(path).transform().SetPosition(at); }
  void PlacePlayer(engine::Vec3 at) { Place("/Player", at); }
  // The battery's arm stops, so that only the test changes the charge.
  void StopArm() { Object("/CuttingArm").SetActive(false); }

  // A press that begins in the next frame and ends in the one after; runs both frames.
  void Tap() {
    auto& input = e_.Get<engine::Input>();
    input.QueuePointer(0, {540, 300}, true);
    e_.Step();
    input.QueuePointer(0, {540, 300}, false);
    e_.Step();
  }

  // The player walks into a generator's volume and stays until it has placed him.
  template <class G>
  void PlaceAt(G& generator, engine::Vec3 pad) {
    PlacePlayer(pad);
    ASSERT_TRUE(RunUntil([&] { return generator.icerdeyim; }, 3)) << "the player was never placed";
  }
};

}  // namespace game::test
