// SalesScene: the sales fixture (scenes/fixtures/sales.json) in a headless engine with a
// throw-away store: the welding station with its dummy area, arms and baskets, three show
// platforms (only the first active), a purchase zone and the player. Helpers name its parts,
// run frames and move pieces and visitors around.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/foundation/progress_keys.h"
#include "game/player/money.h"
#include "game/player/player_trigger_controller.h"
#include "game/player/sprite_controller.h"
#include "game/production/basket.h"
#include "game/production/panel_pc.h"
#include "game/production/welding_arm_controller.h"
#include "game/sales/default_dummy.h"
#include "game/sales/dummy.h"
#include "game/sales/dummy_area.h"
#include "tests/game/game_scene.h"

namespace game::test {

class SalesScene : public GameScene {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr engine::Vec3 kAway{0, 0, -8};  // touches no trigger volume

  SalesScene() : GameScene("sales", 60) {}

  // Loads the fixture. `store` fills the store first (it is fresh otherwise); `beforeFirstFrame`
  // runs after every creation handler and before any before-first-frame handler. The player
  // starts away from every volume; no frame has run when this returns.
  void Load(const std::function<void(engine::PrefStore&)>& store = {},
            const std::function<void()>& beforeFirstFrame = {}) {
    LoadFixture(store);
    Object("/Player").transform().SetPosition(kAway);
    if (beforeFirstFrame) beforeFirstFrame();
  }
  // A game past the tutorial: the area starts with a normal dummy.
  void LoadNormal(const std::function<void()>& beforeFirstFrame = {}) {
    Load([](engine::PrefStore& p) { keys::Set(p, keys::kTutorial, 1); }, beforeFirstFrame);
  }

  DummyArea& Area() { return ComponentOf<DummyArea>("/Line/DummyArea"); }
  engine::Transform& AreaTransform() { return Object("/Line/DummyArea").transform(); }
  // The dummy of the area's holder `i` (0: the first one created).
  Dummy& AreaDummy(int i = 0) {
    engine::Transform* holder = AreaTransform().GetChild(i);
    if (!holder) throw std::runtime_error("the dummy area has no holder " + std::to_string(i));
    return *holder->GetChild(0)->gameObject().GetComponent<Dummy>();
  }
  Dummy& NewestDummy() { return AreaDummy(AreaTransform().childCount() - 1); }
  WeldingArmController& Arm(int i) {
    return ComponentOf<WeldingArmController>("/Line/WeldArm" + std::to_string(i));
  }
  Basket& BasketNo(int i) { return ComponentOf<Basket>("/Line/Basket" + std::to_string(i)); }
  PanelPc& Panel() { return ComponentOf<PanelPc>("/Panel"); }
  PlayerTriggerController& Player() { return *PlayerTriggerController::Instance(); }
  engine::Transform& PlatformRoot(int i) {
    return Object("/ShowRow/Platform" + std::to_string(i)).transform();
  }
  engine::Transform& Slot(int i) { return *PlatformRoot(i).GetChild(0); }
  engine::Transform& SingleMoneyArea(int i) { return *PlatformRoot(i).GetChild(4); }
  engine::Transform& BigMoneyArea(int i) { return *PlatformRoot(i).GetChild(5); }
  engine::Text& WorthText(int i) {
    return *PlatformRoot(i).GetChild(1)->gameObject().GetComponent<engine::Text>();
  }
  DefaultDummy& StandIn(int i) {
    return *PlatformRoot(i).GetChild(3)->gameObject().GetComponent<DefaultDummy>();
  }
  engine::PrefStore& Prefs() { return e_.prefs(); }

  // Every welding arm out of the way: no state that acts, no charge.
  void StillArms() {
    for (int i = 1; i <= 3; ++i) Arm(i).armState = ArmState::None;
  }
  // Takes every piece out of basket `i` (they hang inactive at the scene root).
  void EmptyBasket(int i) {
    engine::Transform& b = BasketNo(i).transform();
    while (b.childCount() > 0) {
      engine::Transform* piece = b.GetChild(b.childCount() - 1);
      piece->SetParent(nullptr, true);
      piece->gameObject().SetActive(false);
    }
  }
  void EmptyAllBaskets() {
    for (int i = 1; i <= 4; ++i) EmptyBasket(i);
  }
  // The top piece of basket `basket`: the one an arm takes next.
  engine::Transform& PieceOnTop(int basket) {
    engine::Transform& b = BasketNo(basket).transform();
    return *b.GetChild(b.childCount() - 1);
  }

  void Seconds(double s) { e_.RunFor(s); }
};

}  // namespace game::test
