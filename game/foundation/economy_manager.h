// EconomyManager: the single shared economy service: a money total held in memory only (not the
// stored "TotalMoney") and upgrade rows whose price follows a curve of their level, with its own
// money text. No other component calls it; the game's money lives in the preference store.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/foundation/incremental.h"

namespace game {

class EconomyManager : public engine::Component {
 public:
  // The shared instance; null before one was created and after a scene reload.
  static EconomyManager* Instance();

  float TotalMoney = 0;
  std::vector<Incremental> incrementals;

  // A second copy destroys its own object; the first becomes the instance with TotalMoney 0.
  void Awake() override;

  // Every operation that takes a type finds the first row of that type. With no such row it
  // logs "Not found '<type>' incremental in list incrementals. Please check that list.",
  // changes nothing and returns 0.
  void MoneyAddAndSetText(float AddAmount, engine::Text& label, bool dollar);
  // The row's button is interactable exactly when TotalMoney covers its price.
  void SetBtnInteractable(IncrementalType type);
  // Returns the new level.
  int LevelIncrease(IncrementalType type);
  // The curve at the row's level, rounded up to a whole number.
  float GetIncrementalPrice(IncrementalType type);
  // Price as money text without "$"; level as "LVL <level>".
  void SetIncrementalTexts(IncrementalType type, engine::Text& valueText, engine::Text& levelText);
  void SetIncrementalLevel(IncrementalType type, int level);

  // Below 1000 (negatives included) the plain general text; otherwise hundredths of k, m or b,
  // rounded half to even, every step in 32-bit float: 1015 reads 1.02k, 1005 reads 1k. "$" in
  // front when `dollar`.
  static std::string Money2Text(float value, bool dollar);

  std::string Validate() const override;

  FL_COMPONENT(EconomyManager, engine::Component, FL_FIELDS(TotalMoney, incrementals), FL_OPS())

 private:
  Incremental* getIncremental(IncrementalType type);
};

}  // namespace game
