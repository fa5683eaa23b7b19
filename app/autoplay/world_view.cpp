// Reading the factory for the bot.
#include "app/autoplay/world_view.h"

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/item_kinds.h"
#include "game/foundation/progress_keys.h"
#include "game/player/money.h"
#include "game/player/player_trigger_controller.h"
#include "game/player/sprite_controller.h"
#include "game/production/arm_controller.h"
#include "game/production/batery.h"
#include "game/production/generator.h"
#include "game/production/panel_generator.h"
#include "game/production/panel_pc.h"
#include "game/progression/canvas_controller.h"
#include "game/progression/upgrade_limits.h"
#include "game/progression/upradge_cnvs.h"
#include "game/sites/unloading.h"
#include "game/sites/wood_area.h"
#include "game/ui/button_mouse_down_up.h"

namespace autoplay {
namespace {

// Where to stand to be inside an object's trigger: the middle of its box, else its origin.
engine::Vec3 Inside(const engine::Component& c) {
  auto* box = c.GetComponent<engine::BoxCollider>();
  return box ? c.transform().TransformPoint(box->center) : c.transform().position();
}

bool IsItem(const engine::GameObject& o) {
  return game::items::SlicedRow(o.tag) >= 0;
}

// The panel's buttons, by the name of the button's object under its set's half, with the keys
// that hold its price and level. Battery and panel computer belong to a set; the rest is shared
// and sits on set 1's half.
struct ButtonKeys {
  const char* name;
  bool perSet;
};
constexpr ButtonKeys kButtons[] = {{"Battery", true},         {"Panel", true},
                                   {"Capacity", false},       {"Speed", false},
                                   {"HelperCapacity", false}, {"Helpers", false}};

void ReadButton(const engine::PrefStore& prefs, const engine::Tuning& tuning,
                const game::keys::SetKeys& set, int setNumber, const char* name, UpgradeButton& b) {
  namespace keys = game::keys;
  const std::string n = name;
  b.id = (n == "Battery" || n == "Panel") ? "set" + std::to_string(setNumber) + "." + n : n;
  if (n == "Battery") {
    b.price = keys::Get(prefs, set.batteryPrice);
    b.level = keys::Get(prefs, set.batteryLvl);
    b.atTop = game::upgrades::SetLevelAtTop(tuning, b.level);
  } else if (n == "Panel") {
    b.price = keys::Get(prefs, set.pcPrice);
    b.level = keys::Get(prefs, set.panelLvl);
    b.atTop = game::upgrades::SetLevelAtTop(tuning, b.level);
  } else if (n == "Capacity") {
    b.price = keys::Get(prefs, keys::kPlayerCapacityPrice);
    b.level = keys::Get(prefs, keys::kPlayerCapacityLvl);
  } else if (n == "Speed") {
    b.price = keys::Get(prefs, keys::kPlayerSpeedPrice);
    b.level = keys::Get(prefs, keys::kPlayerSpeedLvl);
  } else if (n == "HelperCapacity") {
    b.price = keys::Get(prefs, keys::kHelperCapacityPrice);
    b.level = keys::Get(prefs, keys::kHelperCapacityLvl);
  } else {
    b.price = keys::Get(prefs, keys::kHelperPiecePrice);
    b.level = keys::Get(prefs, keys::kHelperPiece);
    b.atTop = game::upgrades::HelpersAtTop(tuning, b.level);
  }
}

void ReadPanel(engine::Engine& engine, WorldView& w) {
  const engine::PrefStore& prefs = engine.prefs();
  const game::keys::ZoneKeys* set2 = game::keys::FindZone("cnvsset2");
  const bool set2Open =
      set2 && game::keys::Get(prefs, set2->pay) >= game::keys::Get(prefs, set2->price);
  // Every half of the panel, open or not: the bot plans with prices while the panel is closed.
  for (const auto& root : engine.roots()) {
    for (auto* canvas : root->GetComponentsInChildren<game::CanvasController>(true)) {
      const bool second = canvas->gameObject().CompareTag(game::keys::kSet2CanvasTag);
      if (second && !set2Open) continue;
      const int setNumber = second ? 2 : 1;
      for (const ButtonKeys& k : kButtons) {
        if (second && !k.perSet) continue;
        engine::Transform* t = canvas->transform().Find(k.name);
        if (!t) continue;
        UpgradeButton b;
        ReadButton(prefs, game::balance::Of(engine),
                   game::keys::SetKeysForCanvasTag(canvas->gameObject().tag), setNumber, k.name, b);
        auto* button = t->gameObject().GetComponent<engine::Button>();
        auto* rect = t->gameObject().GetComponent<engine::RectTransform>();
        // The panel keeps its buttons' state while it is closed, as a player remembers it.
        b.interactable = button && button->interactable;
        if (rect && t->gameObject().activeInHierarchy()) b.screen = rect->ScreenRect();
        w.buttons.push_back(b);
      }
    }
  }
}

}  // namespace

const char* ItemKindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wood:
      return "wood";
    case ItemKind::Iron:
      return "iron";
    case ItemKind::Diamond:
      return "diamond";
  }
  return "?";
}

const UpgradeButton* WorldView::Button(const std::string& id) const {
  for (const UpgradeButton& b : buttons)
    if (b.id == id) return &b;
  return nullptr;
}

WorldView WorldView::Read(engine::Engine& engine) {
  namespace keys = game::keys;
  WorldView w;
  const engine::PrefStore& prefs = engine.prefs();
  w.time = engine.time().frameTime;
  w.frame = engine.time().frameCount;
  w.money = keys::Get(prefs, keys::kTotalMoney);
  w.capacity = keys::Get(prefs, keys::kPlayerCapacity);

  if (auto* joystick = engine.FindObjectOfType<engine::FloatingJoystick>()) {
    w.joystickHeld = joystick->held();
    w.joystickRadiusPixels = joystick->radiusPixels();
  } else {
    w.startScreen = true;
  }
  if (auto* start = engine.FindObjectOfType<game::ButtonMouseDownUp>())
    if (auto* rect = start->GetComponent<engine::RectTransform>())
      w.startButton = rect->ScreenRect();

  if (game::PlayerTriggerController* p = game::PlayerTriggerController::Instance()) {
    w.player = p->transform().position();
    w.carried = static_cast<int>(p->StackList.size());
  }

  for (game::WoodArea* a : engine.FindObjectsOfType<game::WoodArea>()) {
    const std::string& tag = a->gameObject().tag;
    ItemKind kind = tag == "IronArea"      ? ItemKind::Iron
                    : tag == "DiamondArea" ? ItemKind::Diamond
                                           : ItemKind::Wood;
    w.areas.push_back({kind, Inside(*a)});
  }

  const auto arms = engine.FindObjectsOfType<game::ArmController>();
  for (game::Unloading* u : engine.FindObjectsOfType<game::Unloading>()) {
    Pile pile{&u->gameObject(), Inside(*u), 0, false};
    for (engine::Transform* c : u->transform().children())
      if (IsItem(c->gameObject())) ++pile.items;
    for (game::ArmController* arm : arms)
      if (arm->armUnloading.get() == u) pile.working = true;
    w.piles.push_back(pile);
  }

  for (game::Batery* b : engine.FindObjectsOfType<game::Batery>()) {
    auto* gen = b->gameObject().GetComponentInChildren<game::Generator>();
    if (!gen) continue;
    const bool second = b->gameObject().CompareTag(keys::kSet2BatteryTag);
    w.chargers.push_back({&b->gameObject(), second ? "set 2 battery" : "set 1 battery",
                          Inside(*gen), b->bateryCharge, b->maxCharge, gen->icerdeyim});
  }
  for (game::PanelPc* pc : engine.FindObjectsOfType<game::PanelPc>()) {
    auto* gen = pc->gameObject().GetComponentInChildren<game::PanelGenerator>();
    if (!gen) continue;
    const bool second = pc->gameObject().CompareTag(keys::kSet2PanelTag);
    w.chargers.push_back({&pc->gameObject(),
                          second ? "set 2 panel computer" : "set 1 panel computer", Inside(*gen),
                          pc->panelCharge, pc->maxCharge, gen->icerdeyim});
  }

  for (game::SpriteController* z : engine.FindObjectsOfType<game::SpriteController>()) {
    const keys::ZoneKeys* k = keys::FindZone(z->gameObject().tag);
    if (!k) continue;
    const float left = keys::Get(prefs, k->price) - keys::Get(prefs, k->pay);
    if (left <= 0) continue;
    w.zones.push_back({&z->gameObject(), std::string(k->tag), Inside(*z), left});
  }

  if (auto* up = engine.FindObjectOfType<game::UpradgeCnvs>()) {
    w.hasUpgradeZone = true;
    w.upgradeZone = Inside(*up);
    w.upgradePanelOpen = up->inccanvas && up->inccanvas->activeInHierarchy();
  }
  ReadPanel(engine, w);

  for (game::Money* m : engine.FindObjectsOfType<game::Money>()) {
    auto* box = m->GetComponent<engine::BoxCollider>();
    if (!box || !box->enabled()) continue;
    w.pickups.push_back({&m->gameObject(), m->transform().position(), m->money});
  }
  return w;
}

}  // namespace autoplay
