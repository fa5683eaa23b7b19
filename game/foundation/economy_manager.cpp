// EconomyManager: the shared instance, upgrade rows by type, and the money text.
#include "game/foundation/economy_manager.h"

#include <cfloat>
#include <cmath>

#include "engine/core/log.h"
#include "game/foundation/float_text.h"
#include "game/foundation/shared_instance.h"

// Money2Text's results depend on every step rounding to float; a wider evaluation (x87) would
// turn 1015 into 1.01k.
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in float");

namespace game {
namespace {

// Keeps a running money total and upgrade rows looked up by type, and turns amounts into short
// labels. Operations on a type go through getIncremental, which logs a missing row, using TypeName
// for its name or number, and returns null so that the caller stops early. A price is computed
// from the row's current level on each request, so a button or label shows a new level or total
// only once its setter is called again.
std::string TypeName(IncrementalType type) {
  const int value = static_cast<int>(type);
  const char* name = FlEnumInfo(static_cast<IncrementalType*>(nullptr)).NameOf(value);
  return name ? name : std::to_string(value);
}

}  // namespace

EconomyManager* EconomyManager::Instance() {
  return SharedInstance<EconomyManager>::Get();
}

void EconomyManager::Awake() {
  // A copy that fails to claim the instance must leave here, before the reset below. The claiming
  // copy starts from 0 whatever TotalMoney held before.
  if (!SharedInstance<EconomyManager>::Claim(*this)) return;
  TotalMoney = 0;
}

void EconomyManager::MoneyAddAndSetText(float AddAmount, engine::Text& label, bool dollar) {
  TotalMoney += AddAmount;
  label.text = Money2Text(TotalMoney, dollar);
}

void EconomyManager::SetBtnInteractable(IncrementalType type) {
  Incremental* row = getIncremental(type);
  // Leaving here keeps the price lookup from logging the same missing row twice, and its 0 from
  // being taken for a real price.
  if (!row) return;
  const bool affordable = TotalMoney >= GetIncrementalPrice(type);
  if (engine::Button* button = row->btn.get()) button->interactable = affordable;
}

int EconomyManager::LevelIncrease(IncrementalType type) {
  Incremental* row = getIncremental(type);
  if (!row) return 0;
  return ++row->level;
}

float EconomyManager::GetIncrementalPrice(IncrementalType type) {
  Incremental* row = getIncremental(type);
  if (!row) return 0;
  return std::ceil(row->increaseGraphic.Evaluate(static_cast<float>(row->level)));
}

void EconomyManager::SetIncrementalTexts(IncrementalType type, engine::Text& valueText,
                                         engine::Text& levelText) {
  Incremental* row = getIncremental(type);
  if (!row) return;
  valueText.text = Money2Text(GetIncrementalPrice(type), false);
  levelText.text = "LVL " + std::to_string(row->level);
}

void EconomyManager::SetIncrementalLevel(IncrementalType type, int level) {
  if (Incremental* row = getIncremental(type)) row->level = level;
}

std::string EconomyManager::Money2Text(float value, bool dollar) {
  std::string text;
  if (value < 1000.0f) {
    text = float_text::GeneralText(value);
  } else {
    float divisor = 1000000000.0f;
    const char* suffix = "b";
    if (value < 1000000.0f) {
      divisor = 1000.0f;
      suffix = "k";
    } else if (value < 1000000000.0f) {
      divisor = 1000000.0f;
      suffix = "m";
    }
    // In float 1005 gives exactly 100.5, which goes to the even 100 and reads 1k; 1015 gives
    // 101.5, which goes to 102 and reads 1.02k.
    const float hundredths = std::nearbyint(value / divisor * 100.0f);  // ties to even
    text = float_text::GeneralText(hundredths / 100.0f) + suffix;
  }
  return dollar ? "$" + text : text;
}

std::string EconomyManager::Validate() const {
  // Stops at the first curve with a problem, so later rows go unreported until that one is fixed.
  for (size_t i = 0; i < incrementals.size(); ++i)
    if (std::string problem = incrementals[i].increaseGraphic.Check(); !problem.empty())
      return engine::Str("incrementals[", i, "].increaseGraphic: ", problem);
  return {};
}

// The result points into the vector, so it must not be kept across a change to the list. Rows that
// repeat a type are never reached.
Incremental* EconomyManager::getIncremental(IncrementalType type) {
  for (Incremental& row : incrementals)
    if (row.type == type) return &row;
  engine::Log::Error("Not found '" + TypeName(type) +
                     "' incremental in list incrementals. Please check that list.");
  return nullptr;
}

FL_REGISTER_COMPONENT(EconomyManager)

}  // namespace game
