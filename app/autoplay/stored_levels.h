// The upgrade levels the store holds, by the ids the bot gives the panel's rows ("set1.Battery",
// "Capacity", "Helpers" for the helpers hired, ...). For the timeline, which judges the game and
// reads what the player cannot; the bot's planner reads the panel's labels instead.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class PrefStore;
}

namespace autoplay {

std::vector<std::pair<std::string, int>> StoredLevels(const engine::PrefStore& prefs);

}  // namespace autoplay
