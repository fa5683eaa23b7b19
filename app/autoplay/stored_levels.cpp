// Reading the upgrade levels from the store.
#include "app/autoplay/stored_levels.h"

#include "game/foundation/progress_keys.h"

namespace autoplay {

// Reads each upgrade's level from the store through a fixed table that pairs a name with its
// integer key. The result keeps the table's order and holds every entry, whatever its level, so
// callers can compare two readings position by position.
std::vector<std::pair<std::string, int>> StoredLevels(const engine::PrefStore& prefs) {
  namespace keys = game::keys;
  const std::pair<const char*, keys::IntKey> levels[] = {
      {"set1.Battery", keys::kSet1.batteryLvl},     {"set1.Panel", keys::kSet1.panelLvl},
      {"set2.Battery", keys::kSet2.batteryLvl},     {"set2.Panel", keys::kSet2.panelLvl},
      {"Capacity", keys::kPlayerCapacityLvl},       {"Speed", keys::kPlayerSpeedLvl},
      {"HelperCapacity", keys::kHelperCapacityLvl}, {"Helpers", keys::kHelperPiece}};
  std::vector<std::pair<std::string, int>> out;
  for (const auto& [id, key] : levels) out.emplace_back(id, keys::Get(prefs, key));
  return out;
}

}  // namespace autoplay
