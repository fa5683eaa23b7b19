// CanvasController: the purchases' stored changes in their order, the model and screen swaps on
// the set's battery and panel computer, and hiring helper workers.
#include "game/progression/canvas_controller.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/media/haptics.h"
#include "game/foundation/balance.h"
#include "game/production/batery.h"
#include "game/production/panel_pc.h"
#include "game/progression/upgrade_limits.h"
#include "game/ui/sound_cue.h"

namespace game {
namespace {

// The indicator's animator of a battery model: on its child 0; null when the model has none.
engine::Animator* IndicatorOf(const engine::GameObject& model) {
  engine::Transform* indicator = model.transform().GetChild(CanvasController::kIndicatorChild);
  return indicator ? indicator->gameObject().GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

// Both lookups finish before anything changes, so a missing model or Batery leaves the model, the
// money and the stored level as they were. From level 0 a purchase shows battery2 and stores level
// 1; from level 1 it shows battery3 and stores 2.
void CanvasController::BatteryInc() {
  const keys::SetKeys& set = Set();
  const int level = keys::Get(engine().prefs(), set.batteryLvl);
  if (upgrades::SetLevelAtTop(balance::Of(engine()), level)) return;
  engine::GameObject* model = NextModel(level, battery2, battery3);
  Batery* battery = mainbattery ? mainbattery->GetComponent<Batery>() : nullptr;
  if (!model || !battery) return;
  Pulse();
  // Hide the old model before the swap: SwapBatteryModel overwrites this reference, and hiding
  // afterwards would switch off the new model and leave the old one showing.
  if (battery->batery) battery->batery->SetActive(false);
  // The stored level is raised only on the next line, so the maximum is asked for level + 1.
  SwapBatteryModel(*battery, *model, upgrades::MaxChargeAt(level + 1));
  Raise(set.batteryLvl, 1);
  Pay(set.batteryPrice);
}

// PanelPc reads its stored level only in Start, so a running panel computer has to be switched
// here by hand; the raised level lets its next Start pick the higher maximum.
void CanvasController::PanelInc() {
  const keys::SetKeys& set = Set();
  const int level = keys::Get(engine().prefs(), set.panelLvl);
  if (upgrades::SetLevelAtTop(balance::Of(engine()), level)) return;
  engine::GameObject* screen = NextModel(level, pcbattery2, pcbattery3);
  PanelPc* panel = mainPc ? mainPc->GetComponent<PanelPc>() : nullptr;
  if (!screen || !panel) return;
  Pulse();
  if (panel->panel) panel->panel->SetActive(false);
  SwapPanelScreen(*panel, *screen, upgrades::MaxChargeAt(level + 1));
  Raise(set.panelLvl, 1);
  Pay(set.pcPrice);
}

// The capacity grows by the balance step while the level counts purchases one by one, so the two
// keys hold different numbers. No upper limit is tested here.
void CanvasController::PlayerCapacity() {
  Pulse();
  Raise(keys::kPlayerCapacity, balance::Int(engine(), balance::kCapacityStep));
  Pay(keys::kPlayerCapacityPrice);
  Raise(keys::kPlayerCapacityLvl, 1);
}

void CanvasController::PlayerSpeed() {
  Pulse();
  Raise(keys::kPlayerSpeed, balance::Int(engine(), balance::kSpeedStep));
  Pay(keys::kPlayerSpeedPrice);
  Raise(keys::kPlayerSpeedLvl, 1);
}

void CanvasController::HelperCapacity() {
  Pulse();
  Raise(keys::kHelperCapacity, balance::Int(engine(), balance::kHelperCapacityStep));
  Pay(keys::kHelperCapacityPrice);
  Raise(keys::kHelperCapacityLvl, 1);
}

void CanvasController::HelperPiece() {
  if (upgrades::HelpersAtTop(balance::Of(engine()),
                             keys::Get(engine().prefs(), keys::kHelperPiece)))
    return;
  Pulse();
  Raise(keys::kHelperPiece, 1);
  // Read again after the raise, so the helper just hired is included: with 1 stored before, 2 is
  // passed and children 0 and 1 are active.
  ShowHelpers(keys::Get(engine().prefs(), keys::kHelperPiece));
  Pay(keys::kHelperPiecePrice);
}

const keys::SetKeys& CanvasController::Set() const {
  return keys::SetKeysForCanvasTag(gameObject().tag);
}

// `level` is the one held before the purchase. Any value other than 0 or 1 gives null, on which
// the callers stop.
engine::GameObject* CanvasController::NextModel(
    int level, const engine::Ref<engine::GameObject>& second,
    const engine::Ref<engine::GameObject>& third) const {
  if (level == 0) return second.get();
  if (level == 1) return third.get();
  return nullptr;
}

// The charge is kept: a fuller maximum only lets it grow further.
void CanvasController::SwapBatteryModel(Batery& battery, engine::GameObject& model,
                                        float maxCharge) {
  battery.batery = &model;
  battery.energy = IndicatorOf(model);
  battery.maxCharge = maxCharge;
  model.SetActive(true);
}

void CanvasController::SwapPanelScreen(PanelPc& panel, engine::GameObject& screen,
                                       float maxCharge) {
  panel.panel = &screen;
  // PanelPc tweens this bar every frame; left on the old screen, the new bar would never move. Its
  // full flag follows on its next Update: a charge of 1 is full at maximum 1 but not at 2, so
  // charging can go on.
  panel.pcbattery = screen.transform().GetChild(kPcBarChild);
  panel.maxCharge = maxCharge;
  screen.SetActive(true);
}

// The balance is not tested, so the caller must know that the price is affordable. The cost is
// read once, before either write: with money 500, price 100 and growth 2, the store ends with
// money 400 and price 200.
void CanvasController::Pay(keys::FloatKey price) {
  engine::PrefStore& prefs = engine().prefs();
  const float cost = keys::Get(prefs, price);
  keys::Set(prefs, keys::kTotalMoney, keys::Get(prefs, keys::kTotalMoney) - cost);
  keys::Set(prefs, price, cost * balance::Float(engine(), balance::kPriceGrowth));
}

void CanvasController::Raise(keys::IntKey key, int by) {
  keys::Set(engine().prefs(), key, keys::Get(engine().prefs(), key) + by);
}

void CanvasController::ShowHelpers(int hired) {
  if (!mainhelper) return;
  // Limited to the children that exist, so a larger stored count never indexes past the last
  // worker.
  const int shown = std::min(hired, mainhelper->childCount());
  for (int i = 0; i < shown; ++i) mainhelper->GetChild(i)->gameObject().SetActive(true);
}

// Purchases with a guard call this after it, so a refused one gives neither vibration nor sound.
void CanvasController::Pulse() {
  engine().Get<engine::Haptics>().Medium();
  SoundCue::Play(FeedbackSound::Upgrade);
}

// battery1 and pcbattery1 go unchecked because no purchase switches to them: NextModel only hands
// out the second and third models.
std::string CanvasController::Validate() const {
  if (!mainbattery || !mainbattery->GetComponent<Batery>())
    return "mainbattery must be an object with a Batery";
  if (!mainPc || !mainPc->GetComponent<PanelPc>()) return "mainPc must be an object with a PanelPc";
  if (!battery2 || !IndicatorOf(*battery2) || !battery3 || !IndicatorOf(*battery3))
    return "battery2 and battery3 must be battery models with the indicator's Animator on child 0";
  if (!pcbattery2 || !pcbattery2->transform().GetChild(kPcBarChild) || !pcbattery3 ||
      !pcbattery3->transform().GetChild(kPcBarChild))
    return "pcbattery2 and pcbattery3 must be panel computer screens with their bar as child 2";
  if (!mainhelper || mainhelper->childCount() < upgrades::kMaxHelpers)
    return "mainhelper needs the " + std::to_string(upgrades::kMaxHelpers) +
           " helper workers as children";
  return {};
}

FL_REGISTER_COMPONENT(CanvasController)

}  // namespace game
