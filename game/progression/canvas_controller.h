// CanvasController: the six upgrade purchases that the panel's buttons invoke. Its object's tag
// picks the production set that the battery and panel computer purchases act on ("Set2Canvas"
// set 2, any other tag set 1). Each purchase takes the current price from "TotalMoney" and
// doubles it; the buttons, made interactable by EcoManager, keep unaffordable ones from running.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "game/foundation/progress_keys.h"

namespace game {

class Batery;
class PanelPc;

class CanvasController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> mainbattery;  // carries the set's Batery
  // The set's battery models of levels 0, 1, 2; each has the indicator's Animator on child 0.
  engine::Ref<engine::GameObject> battery1;
  engine::Ref<engine::GameObject> battery2;
  engine::Ref<engine::GameObject> battery3;
  engine::Ref<engine::GameObject> mainPc;  // carries the set's PanelPc
  // The set's panel computer screens of levels 0, 1, 2; child 2 of each is its charge bar.
  engine::Ref<engine::GameObject> pcbattery1;
  engine::Ref<engine::GameObject> pcbattery2;
  engine::Ref<engine::GameObject> pcbattery3;
  engine::Ref<engine::Transform> mainhelper;  // child i is helper worker i

  // At the top level (2) a battery or panel computer purchase changes nothing: there is no
  // model to show, so neither the model nor the money nor the level is touched. Likewise a
  // fourth helper, for whom there is no worker object.
  void BatteryInc();
  void PanelInc();
  void PlayerCapacity();
  void PlayerSpeed();
  void HelperCapacity();
  void HelperPiece();

  std::string Validate() const override;

  FL_COMPONENT(CanvasController, engine::Component,
               FL_FIELDS(mainbattery, battery1, battery2, battery3, mainPc, pcbattery1, pcbattery2,
                         pcbattery3, mainhelper),
               FL_OPS(BatteryInc, PanelInc, PlayerCapacity, PlayerSpeed, HelperCapacity,
                      HelperPiece))

  static constexpr int kIndicatorChild = 0;  // of a battery model
  static constexpr int kPcBarChild = 2;      // of a panel computer screen

 private:
  const keys::SetKeys& Set() const;
  // The model or screen shown on reaching the level after `level`; null at the top.
  engine::GameObject* NextModel(int level, const engine::Ref<engine::GameObject>& second,
                                const engine::Ref<engine::GameObject>& third) const;
  void SwapBatteryModel(Batery& battery, engine::GameObject& model, float maxCharge);
  void SwapPanelScreen(PanelPc& panel, engine::GameObject& screen, float maxCharge);
  // "TotalMoney" - price, then price x 2: the payment of every purchase.
  void Pay(keys::FloatKey price);
  void Raise(keys::IntKey key, int by);
  void ShowHelpers(int hired);
  void Pulse();
};

}  // namespace game
