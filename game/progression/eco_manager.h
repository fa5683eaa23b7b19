// EcoManager: writes the start-up defaults of the money and upgrade keys and shows the display
// dummies of stocked show platforms; then every frame it decides which upgrade buttons can be
// pressed, resets a negative money total to 0 and writes the money, price, level and
// purchase-zone remainder labels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"

namespace game {

class EcoManager : public engine::Component {
 public:
  // Shown before the first frame when "ShowPlat1", "ShowPlat2", "ShowPlat3" is above 0.
  engine::Ref<engine::GameObject> showdummy1;
  engine::Ref<engine::GameObject> showdummy2;
  engine::Ref<engine::GameObject> showdummy3;
  // The disabled-look overlays; each is a child of its button's object.
  engine::Ref<engine::GameObject> set1BatteryDe;
  engine::Ref<engine::GameObject> set2Battery2De;
  engine::Ref<engine::GameObject> set1PcDe;
  engine::Ref<engine::GameObject> set2PcDe;
  engine::Ref<engine::GameObject> playercapacityDe;
  engine::Ref<engine::GameObject> playerspeedDe;
  engine::Ref<engine::GameObject> helperpieceDe;
  engine::Ref<engine::GameObject> helpercapacityDe;
  engine::Ref<engine::Text> TotalMoneyText;
  engine::Ref<engine::Text> set1BatteryPrice;
  engine::Ref<engine::Text> set2BatteryPrice;
  engine::Ref<engine::Text> set1PcPrice;
  engine::Ref<engine::Text> set2PcPrice;
  engine::Ref<engine::Text> playercapacityPrice;
  engine::Ref<engine::Text> playerspeedPrice;
  engine::Ref<engine::Text> helperpiecePrice;
  engine::Ref<engine::Text> helpercapacityPrice;
  engine::Ref<engine::Text> set1BatteryLvl;
  engine::Ref<engine::Text> set2BatteryLvl;
  engine::Ref<engine::Text> set1PcLvl;
  engine::Ref<engine::Text> set2PcLvl;
  engine::Ref<engine::Text> playerCapacityLvl;
  engine::Ref<engine::Text> playerSpeedLvl;
  engine::Ref<engine::Text> helperCapacityLvl;
  // Remaining amounts (price - paid) of the purchase zones "arm1".."arm8", "demir", "diamond",
  // "cnvsset2", "show1plat", "show2plat".
  engine::Ref<engine::Text> arm1sprite;
  engine::Ref<engine::Text> arm2sprite;
  engine::Ref<engine::Text> arm3sprite;
  engine::Ref<engine::Text> arm4sprite;
  engine::Ref<engine::Text> arm5sprite;
  engine::Ref<engine::Text> arm6sprite;
  engine::Ref<engine::Text> arm7sprite;
  engine::Ref<engine::Text> arm8sprite;
  engine::Ref<engine::Text> ironsprite;
  engine::Ref<engine::Text> diamondsprite;
  engine::Ref<engine::Text> set2sprite;
  engine::Ref<engine::Text> show1sprite;
  engine::Ref<engine::Text> show2sprite;

  void Start() override;
  void Update() override;

  std::string Validate() const override;

  FL_COMPONENT(EcoManager, engine::Component,
               FL_FIELDS(showdummy1, showdummy2, showdummy3, set1BatteryDe, set2Battery2De,
                         set1PcDe, set2PcDe, playercapacityDe, playerspeedDe, helperpieceDe,
                         helpercapacityDe, TotalMoneyText, set1BatteryPrice, set2BatteryPrice,
                         set1PcPrice, set2PcPrice, playercapacityPrice, playerspeedPrice,
                         helperpiecePrice, helpercapacityPrice, set1BatteryLvl, set2BatteryLvl,
                         set1PcLvl, set2PcLvl, playerCapacityLvl, playerSpeedLvl, helperCapacityLvl,
                         arm1sprite, arm2sprite, arm3sprite, arm4sprite, arm5sprite, arm6sprite,
                         arm7sprite, arm8sprite, ironsprite, diamondsprite, set2sprite, show1sprite,
                         show2sprite),
               FL_OPS())

 public:
  // One slot per label in the order Update writes them: the money, 13 zone remainders, 5 limited
  // prices, 3 prices, 7 levels.
  using Slot = size_t;
  static constexpr Slot kZoneSlots = 1, kLimitedPriceSlots = 14, kPriceSlots = 19, kLevelSlots = 22,
                        kSlotCount = 29;

 private:
  // What a label was last given: its Text, the values it was made from and the text itself.
  struct Shown {
    const engine::Text* label = nullptr;
    uint64_t key = 0;
    std::string text;
  };
  template <class Format>
  void Write(Slot slot, const engine::Ref<engine::Text>& label, uint64_t key, Format&& format);

  void ShowStockedPlatforms();
  void UpdateButtons();
  void ResetNegativeMoney();
  void UpdateMoneyText();
  void UpdateZoneRemainders();
  void UpdateLimitedPrices();
  void UpdatePrices();
  void UpdateLevels();

  // The keys the frame reads, looked up once in the store (the tables' order).
  struct Keys {
    bool resolved = false;
    engine::PrefStore::KeyId money;
    std::array<engine::PrefStore::KeyId, 8> buttonPrices;
    std::array<engine::PrefStore::KeyId, 13> zonePrices, zonePays;
    std::array<engine::PrefStore::KeyId, 5> limitedPrices;
    std::array<engine::PrefStore::KeyId, 3> prices;
    std::array<engine::PrefStore::KeyId, 7> levels;
    // The limits' levels: set 1 battery and panel, set 2 battery and panel, helpers hired.
    std::array<engine::PrefStore::KeyId, 5> limitLevels;
  };
  const Keys& ResolvedKeys();

  std::array<Shown, kSlotCount> shown_{};  // not reflected: a copy formats every label afresh
  Keys keys_;
};

}  // namespace game
