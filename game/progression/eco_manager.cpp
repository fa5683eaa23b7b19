// EcoManager: the start-up defaults and display dummies, and the per-frame display in its order:
// button states, the negative-money reset, then the labels.
#include "game/progression/eco_manager.h"

#include <array>
#include <bit>
#include <charconv>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game/foundation/balance.h"
#include "game/foundation/extension.h"
#include "game/foundation/float_text.h"
#include "game/foundation/progress_keys.h"
#include "game/progression/upgrade_limits.h"

namespace game {
namespace {

using ObjectField = engine::Ref<engine::GameObject> EcoManager::*;
using TextField = engine::Ref<engine::Text> EcoManager::*;
// The levels that the limits look at, read once a frame.
struct LimitLevels {
  // ReadLimitLevels fills these by position from kLimitLevelKeys, so a change of order here has to
  // be made there as well.
  int set1Battery, set1Panel, set2Battery, set2Panel, helpers;
};
using Limit = bool (*)(const LimitLevels&, const engine::Tuning&);

// Takes the place of the price once a limited upgrade has reached its top.
constexpr const char* kMax = "MAX";
constexpr const char* kLevelPrefix = "LVL ";

// For the rows whose button depends on the price alone: player capacity and player speed.
bool NoLimit(const LimitLevels&, const engine::Tuning&) {
  return false;
}
// The level to test is a template argument, so each instantiation is a plain function that fits
// the Limit pointer and can sit in a constexpr table.
template <int LimitLevels::*Level>
bool SetLevelAtTop(const LimitLevels& l, const engine::Tuning& t) {
  return upgrades::SetLevelAtTop(t, l.*Level);
}
// With the top at 3, two hired helpers give false and three give true.
bool HelpersAtTop(const LimitLevels& l, const engine::Tuning& t) {
  return upgrades::HelpersAtTop(t, l.helpers);
}
// Helper capacity means nothing before the first helper is hired.
bool NoHelperHired(const LimitLevels& l, const engine::Tuning&) {
  return l.helpers == 0;
}
// The keys of LimitLevels, in its order.
constexpr std::array<keys::IntKey, 5> kLimitLevelKeys{keys::kSet1.batteryLvl, keys::kSet1.panelLvl,
                                                      keys::kSet2.batteryLvl, keys::kSet2.panelLvl,
                                                      keys::kHelperPiece};

// The row names the overlay rather than the button; SetDisabled reaches the button through the
// overlay's parent.
struct ButtonRow {
  ObjectField overlay;
  keys::FloatKey price;
  Limit disabledBeyondPrice;
};

// The row index is also the index into Keys::buttonPrices, which holds 8 ids, so a further row
// needs that array to grow with it.
constexpr std::array<ButtonRow, 8> kButtons{{
    {&EcoManager::set1BatteryDe, keys::kSet1.batteryPrice,
     SetLevelAtTop<&LimitLevels::set1Battery>},
    {&EcoManager::set2Battery2De, keys::kSet2.batteryPrice,
     SetLevelAtTop<&LimitLevels::set2Battery>},
    {&EcoManager::set1PcDe, keys::kSet1.pcPrice, SetLevelAtTop<&LimitLevels::set1Panel>},
    {&EcoManager::set2PcDe, keys::kSet2.pcPrice, SetLevelAtTop<&LimitLevels::set2Panel>},
    {&EcoManager::playercapacityDe, keys::kPlayerCapacityPrice, NoLimit},
    {&EcoManager::playerspeedDe, keys::kPlayerSpeedPrice, NoLimit},
    {&EcoManager::helpercapacityDe, keys::kHelperCapacityPrice, NoHelperHired},
    {&EcoManager::helperpieceDe, keys::kHelperPiecePrice, HelpersAtTop},
}};

// zoneTag must be a tag that keys::FindZone knows, because ResolvedKeys uses the zone it returns
// directly.
struct ZoneRow {
  TextField label;
  std::string_view zoneTag;
};

// Row i writes slot kZoneSlots + i, so "arm1" has slot 1 and "show2plat" slot 13.
constexpr std::array<ZoneRow, 13> kZoneLabels{{
    {&EcoManager::arm1sprite, "arm1"},
    {&EcoManager::arm2sprite, "arm2"},
    {&EcoManager::arm3sprite, "arm3"},
    {&EcoManager::arm4sprite, "arm4"},
    {&EcoManager::arm5sprite, "arm5"},
    {&EcoManager::arm6sprite, "arm6"},
    {&EcoManager::arm7sprite, "arm7"},
    {&EcoManager::arm8sprite, "arm8"},
    {&EcoManager::ironsprite, "demir"},
    {&EcoManager::diamondsprite, "diamond"},
    {&EcoManager::set2sprite, "cnvsset2"},
    {&EcoManager::show1sprite, "show1plat"},
    {&EcoManager::show2sprite, "show2plat"},
}};

// The limits are the same functions that kButtons uses for these upgrades, so a label reads MAX
// under the same condition that disables its button.
struct LimitedPriceRow {
  TextField label;
  keys::FloatKey price;
  Limit atTop;
};

// These rows take slots 14 to 18.
constexpr std::array<LimitedPriceRow, 5> kLimitedPrices{{
    {&EcoManager::set1BatteryPrice, keys::kSet1.batteryPrice,
     SetLevelAtTop<&LimitLevels::set1Battery>},
    {&EcoManager::set1PcPrice, keys::kSet1.pcPrice, SetLevelAtTop<&LimitLevels::set1Panel>},
    {&EcoManager::set2BatteryPrice, keys::kSet2.batteryPrice,
     SetLevelAtTop<&LimitLevels::set2Battery>},
    {&EcoManager::set2PcPrice, keys::kSet2.pcPrice, SetLevelAtTop<&LimitLevels::set2Panel>},
    {&EcoManager::helperpiecePrice, keys::kHelperPiecePrice, HelpersAtTop},
}};

// Upgrades whose label shows the price at every level; slots 19 to 21.
struct PriceRow {
  TextField label;
  keys::FloatKey price;
};

constexpr std::array<PriceRow, 3> kPrices{{
    {&EcoManager::playercapacityPrice, keys::kPlayerCapacityPrice},
    {&EcoManager::playerspeedPrice, keys::kPlayerSpeedPrice},
    {&EcoManager::helpercapacityPrice, keys::kHelperCapacityPrice},
}};

// The offset lets levels stored from 0 be displayed from 1, without changing what is stored.
struct LevelRow {
  TextField label;
  keys::IntKey level;
  int shownAbove;  // added to the stored level
};

// Slots 22 to 28. A stored 0 reads "LVL 1" for the set rows and "LVL 0" for the player and helper
// rows.
constexpr std::array<LevelRow, 7> kLevels{{
    {&EcoManager::set1BatteryLvl, keys::kSet1.batteryLvl, upgrades::kSetLevelLabelOffset},
    {&EcoManager::set1PcLvl, keys::kSet1.panelLvl, upgrades::kSetLevelLabelOffset},
    {&EcoManager::set2BatteryLvl, keys::kSet2.batteryLvl, upgrades::kSetLevelLabelOffset},
    {&EcoManager::set2PcLvl, keys::kSet2.panelLvl, upgrades::kSetLevelLabelOffset},
    {&EcoManager::playerCapacityLvl, keys::kPlayerCapacityLvl, 0},
    {&EcoManager::playerSpeedLvl, keys::kPlayerSpeedLvl, 0},
    {&EcoManager::helperCapacityLvl, keys::kHelperCapacityLvl, 0},
}};

// Each block of slots must be exactly as long as its table: 14 - 1 = 13, 19 - 14 = 5, 22 - 19 = 3,
// 29 - 22 = 7. With a longer table, two labels would share a slot and overwrite each other's
// remembered text every frame.
static_assert(EcoManager::kLimitedPriceSlots - EcoManager::kZoneSlots == kZoneLabels.size() &&
              EcoManager::kPriceSlots - EcoManager::kLimitedPriceSlots == kLimitedPrices.size() &&
              EcoManager::kLevelSlots - EcoManager::kPriceSlots == kPrices.size() &&
              EcoManager::kSlotCount - EcoManager::kLevelSlots == kLevels.size());

// What a label shows is a function of the values it is made from: one float's bits, a level,
// or a price with its at-the-top flag.
uint64_t Key(float value) {
  // Comparing bits instead of floats means that an unchanged NaN still counts as unchanged, while
  // 0 and -0 count as different.
  return std::bit_cast<uint32_t>(value);
}
// The price fills the low 32 bits and the flag is bit 32, so the two can't disturb each other:
// price 0 at the top gives 0x100000000.
uint64_t Key(float value, bool atTop) {
  return Key(value) | (uint64_t{atTop} << 32);
}
// The step through uint32_t keeps a negative level from spreading its sign into the high half: -1
// becomes 0xFFFFFFFF. An int and a float may give the same key, which does no harm because a slot
// is always written with the same kind of key.
uint64_t Key(int value) {
  return static_cast<uint32_t>(value);
}

// The ids must come in the order of kLimitLevelKeys, as ResolvedKeys stores them.
LimitLevels ReadLimitLevels(const engine::PrefStore& prefs,
                            const std::array<engine::PrefStore::KeyId, 5>& ids) {
  return {prefs.GetInt(ids[0]), prefs.GetInt(ids[1]), prefs.GetInt(ids[2]), prefs.GetInt(ids[3]),
          prefs.GetInt(ids[4])};
}

// Disabled: the overlay shown and the button (on the overlay's parent) not interactable.
void SetDisabled(engine::GameObject& overlay, bool disabled) {
  // Without a parent or a Button on it, only the overlay changes.
  overlay.SetActive(disabled);
  if (engine::Transform* parent = overlay.transform().parent())
    if (auto* button = parent->gameObject().GetComponent<engine::Button>())
      button->interactable = !disabled;
}

}  // namespace

// The defaults go in first, so that the platform counts are read from a store that already has
// them applied.
void EcoManager::Start() {
  keys::WriteEcoManagerDefaults(engine().prefs(), &balance::Of(engine()));
  ShowStockedPlatforms();
}

// Resolves the key names on the first call and returns the same ids from then on, so the per-frame
// methods look nothing up by name. Each id array runs parallel to its table: index i in one
// belongs to row i in the other.
const EcoManager::Keys& EcoManager::ResolvedKeys() {
  if (keys_.resolved) return keys_;
  engine::PrefStore& prefs = engine().prefs();
  keys_.money = prefs.Resolve(keys::kTotalMoney.name);
  for (size_t i = 0; i < kButtons.size(); ++i)
    keys_.buttonPrices[i] = prefs.Resolve(kButtons[i].price.name);
  // A zone has two keys, its price and what has been paid so far; UpdateZoneRemainders subtracts
  // one from the other.
  for (size_t i = 0; i < kZoneLabels.size(); ++i) {
    const keys::ZoneKeys* zone = keys::FindZone(kZoneLabels[i].zoneTag);
    keys_.zonePrices[i] = prefs.Resolve(zone->price.name);
    keys_.zonePays[i] = prefs.Resolve(zone->pay.name);
  }
  for (size_t i = 0; i < kLimitedPrices.size(); ++i)
    keys_.limitedPrices[i] = prefs.Resolve(kLimitedPrices[i].price.name);
  for (size_t i = 0; i < kPrices.size(); ++i)
    keys_.prices[i] = prefs.Resolve(kPrices[i].price.name);
  for (size_t i = 0; i < kLevels.size(); ++i)
    keys_.levels[i] = prefs.Resolve(kLevels[i].level.name);
  for (size_t i = 0; i < kLimitLevelKeys.size(); ++i)
    keys_.limitLevels[i] = prefs.Resolve(kLimitLevelKeys[i].name);
  // Set last, once every array is filled.
  keys_.resolved = true;
  return keys_;
}

void EcoManager::Update() {
  UpdateButtons();  // on the money as it stands; a negative total disables every button
  // Comes before the labels, so a total of -5 is already 0 when the money text is written, while
  // the buttons of this frame were still judged on -5.
  ResetNegativeMoney();
  UpdateMoneyText();
  UpdateZoneRemainders();
  UpdateLimitedPrices();
  UpdatePrices();
  UpdateLevels();
}

// Only switches dummies on: one whose count is 0 keeps the state it had. Dummy i belongs to
// kShowPlats[i], and an unset reference is skipped.
void EcoManager::ShowStockedPlatforms() {
  const std::array<ObjectField, 3> dummies{&EcoManager::showdummy1, &EcoManager::showdummy2,
                                           &EcoManager::showdummy3};
  for (size_t i = 0; i < dummies.size(); ++i) {
    const engine::Ref<engine::GameObject>& dummy = this->*dummies[i];
    if (dummy && keys::Get(engine().prefs(), keys::kShowPlats[i]) > 0) dummy->SetActive(true);
  }
}

// A price equal to the money total is affordable.
void EcoManager::UpdateButtons() {
  const engine::PrefStore& prefs = engine().prefs();
  const Keys& k = ResolvedKeys();
  const float money = prefs.GetFloat(k.money);
  const engine::Tuning& tuning = balance::Of(engine());
  // Read once for all rows, so they are judged on the same levels.
  const LimitLevels levels = ReadLimitLevels(prefs, k.limitLevels);
  for (size_t i = 0; i < kButtons.size(); ++i) {
    const engine::Ref<engine::GameObject>& overlay = this->*kButtons[i].overlay;
    if (!overlay) continue;
    // Either reason is enough. With 80 money and a helper capacity price of 50 the first test
    // passes, yet the button stays disabled while no helper is hired.
    SetDisabled(*overlay, prefs.GetFloat(k.buttonPrices[i]) > money ||
                              kButtons[i].disabledBeyondPrice(levels, tuning));
  }
}

void EcoManager::ResetNegativeMoney() {
  engine::PrefStore& prefs = engine().prefs();
  // The store is written only when the total is below 0, not on every frame.
  if (prefs.GetFloat(ResolvedKeys().money) < 0) prefs.SetFloat(ResolvedKeys().money, 0);
}

// A label is formatted again only when its values changed or something else wrote it since.
template <class Format>
void EcoManager::Write(Slot slot, const engine::Ref<engine::Text>& label, uint64_t key,
                       Format&& format) {
  // An unset label is skipped and its slot keeps what it remembered.
  engine::Text* text = label.get();
  if (!text) return;
  Shown& shown = shown_[static_cast<size_t>(slot)];
  // All three must match to skip the work: the pointer catches a reference bound to another Text,
  // the key a changed value, and the text comparison a label that other code has overwritten.
  if (shown.label == text && shown.key == key && text->text == shown.text) return;
  // format runs only here, so an unchanged label costs no number formatting.
  text->text = format();
  shown.label = text;
  shown.key = key;
  shown.text = text->text;
}

// The plain float text, not the short price format: 12345 reads "12345".
void EcoManager::UpdateMoneyText() {
  const float money = engine().prefs().GetFloat(ResolvedKeys().money);
  // Slot 0 lies ahead of the zone block, which starts at kZoneSlots = 1.
  Write(0, TotalMoneyText, Key(money), [money] { return float_text::GeneralText(money); });
}

// A bought zone's label keeps being written although the zone is hidden.
void EcoManager::UpdateZoneRemainders() {
  const engine::PrefStore& prefs = engine().prefs();
  const Keys& k = ResolvedKeys();
  // The slot advances for every row, even one whose label is unset, so a row keeps its slot from
  // frame to frame.
  Slot slot = kZoneSlots;
  for (size_t i = 0; i < kZoneLabels.size(); ++i) {
    // A price of 100 with 30 paid leaves 70. The key is made from the difference, so the label is
    // rewritten only when the remainder itself changes.
    const float remainder = prefs.GetFloat(k.zonePrices[i]) - prefs.GetFloat(k.zonePays[i]);
    Write(slot++, this->*kZoneLabels[i].label, Key(remainder),
          [remainder] { return Extension::FormatNumber(remainder); });
  }
}

void EcoManager::UpdateLimitedPrices() {
  const engine::PrefStore& prefs = engine().prefs();
  const engine::Tuning& tuning = balance::Of(engine());
  const Keys& k = ResolvedKeys();
  const LimitLevels levels = ReadLimitLevels(prefs, k.limitLevels);
  Slot slot = kLimitedPriceSlots;
  for (size_t i = 0; i < kLimitedPrices.size(); ++i) {
    const bool atTop = kLimitedPrices[i].atTop(levels, tuning);
    const float price = prefs.GetFloat(k.limitedPrices[i]);
    // The flag has to be part of the key: the last purchase may leave the price unchanged, and the
    // label would then go on showing it instead of MAX.
    Write(slot++, this->*kLimitedPrices[i].label, Key(price, atTop),
          [atTop, price] { return atTop ? std::string(kMax) : Extension::FormatNumber(price); });
  }
}

// No limit is consulted here, so helper capacity shows its price even while NoHelperHired keeps
// its button disabled.
void EcoManager::UpdatePrices() {
  const engine::PrefStore& prefs = engine().prefs();
  const Keys& k = ResolvedKeys();
  Slot slot = kPriceSlots;
  for (size_t i = 0; i < kPrices.size(); ++i) {
    const float price = prefs.GetFloat(k.prices[i]);
    Write(slot++, this->*kPrices[i].label, Key(price),
          [price] { return Extension::FormatNumber(price); });
  }
}

void EcoManager::UpdateLevels() {
  const engine::PrefStore& prefs = engine().prefs();
  const Keys& k = ResolvedKeys();
  Slot slot = kLevelSlots;
  for (size_t i = 0; i < kLevels.size(); ++i) {
    // The offset is added before the key is made, so key and text come from the same number.
    const int shown = prefs.GetInt(k.levels[i]) + kLevels[i].shownAbove;
    Write(slot++, this->*kLevels[i].label, Key(shown), [shown] {
      // Room for any 32-bit int, the longest being -2147483648 with 11 characters, so the result's
      // error code needs no check.
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, shown).ptr;
      return kLevelPrefix + std::string(digits, end);
    });
  }
}

// Reports the first overlay that is unset or isn't directly under an object with a Button.
// SetDisabled would pass over such a parent silently, leaving the button pressable. Labels and
// showdummies aren't checked, as the code that uses them skips unset ones.
std::string EcoManager::Validate() const {
  for (const ButtonRow& row : kButtons) {
    const engine::Ref<engine::GameObject>& overlay = this->*row.overlay;
    if (!overlay) return "every button overlay (set1BatteryDe .. helpercapacityDe) must be set";
    const engine::Transform* parent = overlay->transform().parent();
    if (!parent || !parent->gameObject().GetComponent<engine::Button>())
      return "overlay " + overlay->path() + " must be a child of its Button's object";
  }
  return {};
}

FL_REGISTER_COMPONENT(EcoManager)

}  // namespace game
