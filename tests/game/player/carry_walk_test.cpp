// The carry loop end to end: the fixture's scripted walk (scenes/fixtures/carry_walk.txt) played
// on the fixture, each joystick line pushing the floating joystick through the keyboard axes as
// the headless runner does, so the player's own controller walks him to the wood area, where the
// column fills, and on to the pile, where it empties.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "game/sites/unloading.h"
#include "tests/game/player/carry_scene.h"

namespace game::test {
namespace {

struct Push {
  double at;   // seconds
  float x, y;  // deflection
};

// The joystick lines of an input script ("at T joystick X Y"); other lines are left out.
std::vector<Push> JoystickLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<Push> pushes;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string at, command;
    Push p{};
    if (words >> at >> p.at >> command && at == "at" && command == "joystick" &&
        words >> p.x >> p.y)
      pushes.push_back(p);
  }
  return pushes;
}

class CarryWalkTest : public CarryScene {
 protected:
  // Plays the pushes due by `until` (seconds of engine time), frame by frame as the runner does.
  void PlayUntil(double until) {
    engine::Input& input = e_.Get<engine::Input>();
    while (Now() < until - 1e-9) {
      const double next = static_cast<double>(e_.time().frameCount + 1) / e_.time().targetFrameRate;
      while (next_ < pushes_.size() && pushes_[next_].at <= next + 1e-9) {
        const Push& p = pushes_[next_++];
        input.SetKeyboardAxes(p.x, p.y);
      }
      e_.Step();
    }
  }

  std::vector<Push> pushes_ = JoystickLines(FORGELINE_SOURCE_DIR "/scenes/fixtures/carry_walk.txt");
  size_t next_ = 0;
};

TEST_F(CarryWalkTest, TheScriptedWalkFillsTheColumnAtTheWoodAreaAndEmptiesItOntoThePile) {
  ASSERT_EQ(pushes_.size(), 4u);
  Load();
  engine::Transform& pile = Object("/Station1/PileRoot/Pile").transform();
  const int onPile = pile.childCount();

  PlayUntil(pushes_[2].at);  // standing in the wood area until the walk on
  ASSERT_EQ(Player().StackList.size(), 4u);
  EXPECT_EQ(Player().StackCount, 4);
  EXPECT_TRUE(Player().maxText->gameObject().activeSelf());
  for (const auto& item : Player().StackList) {
    EXPECT_EQ(item->tag, "Wood");
    EXPECT_EQ(item->transform().parent(), &Holder());
  }

  PlayUntil(pushes_[3].at + 0.05);
  EXPECT_TRUE(ComponentOf<Unloading>("/Station1/PileRoot/Pile").playerInArea);
  PlayUntil(9);
  EXPECT_TRUE(Player().StackList.empty());
  EXPECT_EQ(Player().StackCount, 0);
  EXPECT_EQ(Player().UnStackCount, 4);
  EXPECT_EQ(pile.childCount(), onPile + 4);
  EXPECT_FALSE(Player().maxText->gameObject().activeSelf());
}

}  // namespace
}  // namespace game::test
