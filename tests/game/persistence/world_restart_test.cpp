// Closing the game and starting it again on the same store: the world of the last frame comes
// back (money on the floor, what lies on the piles and in the baskets, the carried stacks, the
// charges, the dummy being welded), compared as a summary taken from the scene itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/workers/helper.h"
#include "tests/game/factory/factory_scene.h"
#include "tests/game/persistence/world_summary.h"

namespace game::test {
namespace {

// A moment to close the game at, on the first loop's script: the keys written before the start
// and what the world must hold then, so that the comparison cannot pass on an empty factory.
struct RestartCase {
  const char* name;
  std::vector<std::pair<const char*, int>> keys;
  double closeAt;
  std::function<bool(const WorldSummary&)> holds;
  friend void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }
};

const RestartCase kRestartCases[] = {
    // Past the tutorial a normal dummy of several parts takes the first loop's wood, while the
    // show platforms' stand-ins drop money: a partly welded dummy, money on the floor, wood on
    // the pile, in a cutting arm's hand and in a welding arm's, and charge in the panel.
    {"MoneyOnTheFloorAndAHalfWeldedDummy",
     {{"Tutorial", 1}},
     58,
     [](const WorldSummary& w) { return w.pickups > 0 && w.weldedParts > 0 && w.openSlots > 0; }},
    {"AFullColumnOnThePlayersBack",
     {{"Tutorial", 1}},
     5.6,
     [](const WorldSummary& w) { return w.playerStack == "WWWW"; }},
    // Hired helpers walk their loop: their places and columns.
    {"HelpersCarrying",
     {{"Tutorial", 1}, {"HelperPiece", 3}, {"HelperCapacity", 3}},
     24,
     [](const WorldSummary& w) {
       return w.helperStacks.size() == 3 &&
              std::any_of(w.helperStacks.begin(), w.helperStacks.end(),
                          [](const std::string& s) { return !s.empty(); });
     }},
};

class WorldRestartTest : public FactoryScene, public ::testing::WithParamInterface<RestartCase> {
 protected:
  std::unique_ptr<engine::PrefStore> Store() {
    return std::make_unique<engine::PrefStore>(std::make_unique<Shelf>(keys_, records_));
  }
  engine::PrefMap keys_;
  engine::PrefRecords records_;
};

TEST_P(WorldRestartTest, ClosingAndStartingAgainKeepsTheWholeFactory) {
  const RestartCase& c = GetParam();
  WorldSummary before;
  {
    auto prefs = Store();
    for (auto [key, value] : c.keys) prefs->SetInt(key, value);
    FactoryRun run(std::move(prefs), 1);
    run.UseScriptFile(kFirstLoopScript);
    run.RunUntil(c.closeAt);
    before = Summarise(run);
  }
  ASSERT_TRUE(c.holds(before)) << before.Text();
  ASSERT_FALSE(records_.empty());

  // One game at a time: the shared instances (the player's stack) belong to one session.
  WorldSummary later;
  {
    FactoryRun again(Store(), 1);
    again.Step();
    ExpectSameWorld(before, Summarise(again));
    EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
    // The restored factory runs on; a third session, started later, agrees with the second.
    again.RunUntil(20);
    later = Summarise(again);
  }
  FactoryRun third(Store(), 1);
  third.Step();
  ExpectSameWorld(later, Summarise(third));
}

INSTANTIATE_TEST_SUITE_P(Moments, WorldRestartTest, ::testing::ValuesIn(kRestartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
