// Reading the factory as a player sees it.
#include "app/autoplay/world_reader.h"

#include "app/autoplay/shown_numbers.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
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
#include "game/progression/eco_manager.h"
#include "game/progression/upgrade_limits.h"
#include "game/progression/upradge_cnvs.h"
#include "game/sites/unloading.h"
#include "game/sites/wood_area.h"
#include "game/ui/button_mouse_down_up.h"
#include "game/ui/charge_gauge.h"
#include "game/workers/helper.h"

namespace autoplay {
namespace {

// Where to stand to be inside an object's trigger: the middle of its box, else its origin.
engine::Vec3 Inside(const engine::Component& c) {
  // The box's center is in the object's own space and has to be transformed to world space before
  // the player can walk there.
  auto* box = c.GetComponent<engine::BoxCollider>();
  return box ? c.transform().TransformPoint(box->center()) : c.transform().position();
}

// Accepts null, so callers can pass an expired or empty handle straight in. An object under an
// inactive parent counts as hidden even if it is active itself.
bool Shown(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}

bool IsItem(const engine::GameObject& o) {
  return game::items::SlicedRow(o.tag) >= 0;
}

// The live components of T, in creation order, from the engine's per-frame list.
template <class T, class Fn>
void ForEachLive(const engine::Engine& engine, Fn&& fn) {
  // Components waiting to be destroyed can still be in the list and are left out, so that helpers
  // and pickups on their way out are not counted.
  for (engine::Component* c : engine.LiveComponentsOfType(T::StaticType()))
    if (!c->destroyPending())
      if (T* t = engine::ComponentCast<T>(c)) fn(*t);
}

// Every T in the scene, inactive ones too: a walk over the whole tree, once per scene load.
template <class T>
std::vector<engine::Ref<T>> FindAll(const engine::Engine& engine) {
  // Inactive objects matter here: what is bought later already exists hidden, and the handles are
  // not looked up again when it appears.
  std::vector<engine::Ref<T>> out;
  for (const engine::GameObject* root : engine.roots())
    for (T* t : root->GetComponentsInChildren<T>(true)) out.emplace_back(t);
  return out;
}

// The panel's rows: the button objects under a half, named as below. Battery and panel
// computer belong to a set; the rest is shared and sits on set 1's half.
struct RowName {
  const char* name;
  bool perSet;
};
// The names do double duty: FindFixed looks up child objects by them and builds the row ids from
// them. Those ids have to agree with FullGame's and with the strategies' orders.
constexpr RowName kRows[] = {{"Battery", true}, {"Panel", true},           {"Capacity", false},
                             {"Speed", false},  {"HelperCapacity", false}, {"Helpers", false}};

// A missing child gives an empty handle, which the readers take as nothing shown.
template <class T>
engine::Ref<T> ChildComponent(const engine::Transform& t, const char* child) {
  const engine::Transform* c = t.Find(child);
  return c ? engine::Ref<T>(c->gameObject().GetComponent<T>()) : engine::Ref<T>();
}

}  // namespace

// Looks up every handle Read relies on. What the player remembers (money_, seen_, setsSeen_,
// panelSeen_) is not touched, so it outlives a scene load.
void WorldReader::FindFixed(engine::Engine& engine) {
  // Drops the handles to the previous scene; without this the lists below would grow with each
  // load.
  fixed_ = {};
  fixed_.joysticks = FindAll<engine::FloatingJoystick>(engine);
  for (const auto& start : FindAll<game::ButtonMouseDownUp>(engine))
    fixed_.startButtons.emplace_back(start->GetComponent<engine::RectTransform>());
  fixed_.areas = FindAll<game::WoodArea>(engine);
  fixed_.piles = FindAll<game::Unloading>(engine);
  fixed_.arms = FindAll<game::ArmController>(engine);
  namespace keys = game::keys;
  for (const auto& b : FindAll<game::Batery>(engine)) {
    auto* gen = b->gameObject().GetComponentInChildren<game::Generator>(true);
    if (!gen) continue;
    const bool second = b->gameObject().CompareTag(keys::kSet2BatteryTag);
    // ReadPanel counts the open sets by the word "battery" in these names, so it must stay in both
    // of them and out of the panel computers' names.
    fixed_.stations.push_back({second ? "set 2 battery" : "set 1 battery", &b->gameObject(), gen,
                               b->gameObject().GetComponentInChildren<game::ChargeGauge>(true),
                               gen->tapfeedback});
  }
  for (const auto& pc : FindAll<game::PanelPc>(engine)) {
    auto* gen = pc->gameObject().GetComponentInChildren<game::PanelGenerator>(true);
    if (!gen) continue;
    const bool second = pc->gameObject().CompareTag(keys::kSet2PanelTag);
    fixed_.stations.push_back(
        {second ? "set 2 panel computer" : "set 1 panel computer", &pc->gameObject(), gen,
         pc->gameObject().GetComponentInChildren<game::ChargeGauge>(true), gen->tapfeedback});
  }
  // Other objects carry this component too, so the tag decides which are zones for sale.
  for (const auto& z : FindAll<game::SpriteController>(engine))
    if (keys::FindZone(z->gameObject().tag))
      fixed_.tags.push_back({z, ChildComponent<engine::Text>(z->transform(), "Price")});
  if (const auto zones = FindAll<game::UpradgeCnvs>(engine); !zones.empty())
    fixed_.upgradeZone = zones.front();
  if (const auto ecos = FindAll<game::EcoManager>(engine); !ecos.empty())
    fixed_.moneyLabel = ecos.front()->TotalMoneyText;
  for (const auto& canvas : FindAll<game::CanvasController>(engine)) {
    const bool second = canvas->gameObject().CompareTag(keys::kSet2CanvasTag);
    const int set = second ? 2 : 1;
    for (const RowName& r : kRows) {
      // The shared rows are read from set 1's half alone; taking them from set 2's as well would
      // enter the same id twice.
      if (second && !r.perSet) continue;
      const engine::Transform* t = canvas->transform().Find(r.name);
      if (!t) continue;
      const std::string name = r.name;
      Row row;
      // Gives "set2.Battery" for a row of a set and plain "Capacity" for a shared one.
      row.id = r.perSet ? "set" + std::to_string(set) + "." + name : name;
      row.set = set;
      row.perSet = r.perSet;
      row.button = &t->gameObject();
      row.rect = t->gameObject().GetComponent<engine::RectTransform>();
      row.price = ChildComponent<engine::Text>(*t, "Price");
      row.level = ChildComponent<engine::Text>(*t, "Level");
      // Without such a child the handle stays empty, and ReadPanel then takes the button as not
      // greyed out.
      if (const engine::Transform* greyed = t->Find("Disabled")) row.greyed = &greyed->gameObject();
      fixed_.rows.push_back(std::move(row));
    }
  }
  // Noted last, so that Read skips the search until the engine counts another load.
  sceneLoad_ = engine.sceneLoadCount();
}

// Has to run before ReadPanel, which counts the batteries listed here.
void WorldReader::ReadStations(WorldView& w) const {
  for (const Station& s : fixed_.stations) {
    const engine::GameObject* station = s.object.get();
    const game::ChargeGauge* gauge = s.gauge.get();
    const engine::Component* gen = s.generator.get();
    // A station not yet bought is not there; one without a gauge shows no charge to go by.
    if (!Shown(station) || !gen || !gauge || !Shown(&gauge->gameObject())) continue;
    // The place to stand is the generator's trigger, not the station's own. Tapping is reported as
    // possible when the pad glows and the tap feedback shows, both at once.
    w.chargers.push_back({station, s.name, Inside(*gen), gauge->Level(),
                          gauge->padGlowing() && Shown(s.tapFeedback.get())});
  }
}

void WorldReader::ReadZones(WorldView& w) const {
  for (const PriceTag& t : fixed_.tags) {
    const game::SpriteController* z = t.zone.get();
    const engine::Text* label = t.label.get();
    if (!z || !Shown(&z->gameObject()) || !label || !Shown(&label->gameObject())) continue;
    // A label that holds no number, or one of 0 or less, leaves nothing to pay and the zone is not
    // listed.
    const std::optional<double> left = ShownNumber(label->text);
    if (!left || *left <= 0) continue;
    w.zones.push_back(
        {&z->gameObject(), z->gameObject().tag, Inside(*z), static_cast<float>(*left)});
  }
}

// While the panel is open its rows are read off it; closed, they are what it showed last.
void WorldReader::ReadPanel(engine::Engine& engine, WorldView& w) {
  // Helpers are counted in the scene on every read, as a hire shows there without opening the
  // panel.
  int helpers = 0;
  ForEachLive<game::Helper>(engine, [&](game::Helper&) { ++helpers; });
  if (w.upgradePanelOpen) {
    int halves = 0;
    for (const Row& r : fixed_.rows) {
      const engine::GameObject* button = r.button.get();
      if (!Shown(button)) continue;
      // The remembered row is updated in place, so a price or level that cannot be read this time
      // keeps its former value.
      UpgradeButton& b = seen_[r.id];
      b.id = r.id;
      b.interactable = !Shown(r.greyed.get());
      // Stored along with the greyed state because the two belong together: OpenPurchases asks
      // whether the money at that moment covered the price, not whether today's money does.
      b.moneySeen = w.money;
      const engine::Text* price = r.price.get();
      b.atTop = price && price->text == "MAX";
      if (const std::optional<double> p = price ? ShownNumber(price->text) : std::nullopt)
        b.price = static_cast<float>(*p);
      const engine::Text* level = r.level.get();
      // The label of a set's row runs ahead of the stored level: with an offset of 1, a label of 3
      // means level 2. The levels in FullGame are stored ones, so the offset is taken off here.
      if (const std::optional<int> l = level ? ShownLevel(level->text) : std::nullopt)
        b.level = r.perSet ? *l - game::upgrades::kSetLevelLabelOffset : *l;
      // Ends as the highest half with a visible row, which tells how many sets this look at the
      // panel covered.
      halves = std::max(halves, r.set);
    }
    panelSeen_ = true;
    setsSeen_ = halves;
  }
  int sets = 0;
  for (const ChargeStation& c : w.chargers)
    if (c.name.find("battery") != std::string::npos) ++sets;
  // True until the panel has been opened once, and again when a set opens afterwards: with set 2's
  // battery in sight `sets` is 2, while setsSeen_ is still 1. Opening the panel with set 2's rows
  // visible clears it.
  w.panelOutdated = !panelSeen_ || sets > setsSeen_;
  for (const Row& r : fixed_.rows) {
    auto it = seen_.find(r.id);
    // A row the panel has not shown yet stays out of the view, so the bot knows no more than a
    // player would.
    if (it == seen_.end()) continue;
    // A copy, so that the helper count and the screen position, good for this frame only, do not
    // enter the memory.
    UpgradeButton b = it->second;
    if (b.id == "Helpers") b.level = helpers;  // the helpers at work are in sight
    b.screen = {};
    // Closed or hidden rows keep an empty rectangle: there is nothing on the screen to tap.
    if (w.upgradePanelOpen && Shown(r.button.get()))
      if (engine::RectTransform* rect = r.rect.get()) b.screen = rect->ScreenRect();
    w.buttons.push_back(b);
  }
}

// The order of the steps matters: ReadPanel comes after the money, the stations and the upgrade
// zone because it uses all three. The view is built anew each time; what carries over lives in the
// reader's own fields.
WorldView WorldReader::Read(engine::Engine& engine) {
  // sceneLoad_ starts at -1, so the first read does the search as well.
  if (sceneLoad_ != engine.sceneLoadCount()) FindFixed(engine);
  WorldView w;
  w.time = engine.time().frameTime;
  w.frame = engine.time().frameCount;
  // While the label is hidden or cannot be read, the last amount seen stands.
  if (const engine::Text* label = fixed_.moneyLabel.get(); label && Shown(&label->gameObject()))
    if (const std::optional<double> m = ShownNumber(label->text)) money_ = static_cast<float>(*m);
  w.money = money_;

  // Taken as the start screen until a visible joystick proves otherwise; the first one found
  // supplies the joystick's state.
  w.startScreen = true;
  for (const auto& j : fixed_.joysticks) {
    if (!j || !Shown(&j->gameObject())) continue;
    w.startScreen = false;
    w.joystickHeld = j->held();
    w.joystickRadiusPixels = j->radiusPixels();
    break;
  }
  for (const auto& rect : fixed_.startButtons) {
    if (!rect || !Shown(&rect->gameObject())) continue;
    w.startButton = rect->ScreenRect();
    break;
  }

  if (game::PlayerTriggerController* p = game::PlayerTriggerController::Instance()) {
    w.player = p->transform().position();
    w.carried = static_cast<int>(p->StackList.size());
    w.backFull = p->maxText && Shown(&p->maxText->gameObject());
  }

  for (const auto& a : fixed_.areas) {
    if (!a || !Shown(&a->gameObject())) continue;
    const std::string& tag = a->gameObject().tag;
    // Any tag other than these two is read as wood.
    ItemKind kind = tag == "IronArea"      ? ItemKind::Iron
                    : tag == "DiamondArea" ? ItemKind::Diamond
                                           : ItemKind::Wood;
    w.areas.push_back({kind, Inside(*a)});
  }

  for (const auto& u : fixed_.piles) {
    if (!u || !Shown(&u->gameObject())) continue;
    // Counts just the direct children that are items, since a pile may have other parts below it.
    Pile pile{&u->gameObject(), Inside(*u), 0, false};
    for (engine::Transform* c : u->transform().children())
      if (IsItem(c->gameObject())) ++pile.items;
    // A pile is being worked when a visible arm takes from this very one; an arm not bought yet is
    // hidden and does not count.
    for (const auto& arm : fixed_.arms)
      if (arm && Shown(&arm->gameObject()) && arm->armUnloading.get() == u.get())
        pile.working = true;
    w.piles.push_back(pile);
  }

  ReadStations(w);
  ReadZones(w);

  if (game::UpradgeCnvs* up = fixed_.upgradeZone.get(); up && Shown(&up->gameObject())) {
    w.hasUpgradeZone = true;
    w.upgradeZone = Inside(*up);
    // Must be known before ReadPanel, which decides by it whether to read the rows or recall them.
    w.upgradePanelOpen = Shown(up->inccanvas.get());
  }
  ReadPanel(engine, w);

  // A collected pickup loses its box at once and flies to the player: it is no longer lying.
  ForEachLive<game::Money>(engine, [&](game::Money& m) {
    auto* box = m.GetComponent<engine::BoxCollider>();
    if (box && box->enabled()) w.pickups.push_back({&m.gameObject(), m.transform().position()});
  });
  return w;
}

}  // namespace autoplay
