// VisiterEmoji on the visitors fixture (scenes/fixtures/visitors.json): platform 1 with the
// four-visitor group prefab, platform 2 with a group of one. Every emoji pulse is recorded frame
// by frame: an emoji starts when it becomes active or its scale falls back towards 0.
#include "game/sales/visiter_emoji.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"

namespace game::test {
namespace {

struct Pulse {
  double time;
  int visitor;
  int set;  // VisiterEmoji::kHappySet or kSadSet
  int slot;
};

class VisitorTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    e_.SetSceneLoader(
        engine::SceneFileLoader(FORGELINE_SOURCE_DIR "/scenes/fixtures/visitors.json"));
    e_.LoadScene();
  }

  engine::Transform& Group(int platform) {
    engine::GameObject* o = e_.FindObject("/Platform" + std::to_string(platform) + "/Visitors");
    if (!o)
      throw std::runtime_error("the visitors fixture has no group on platform " +
                               std::to_string(platform));
    return o->transform();
  }
  engine::Transform& Emoji(int platform, int visitor, int set, int slot) {
    return *Group(platform)
                .GetChild(visitor)
                ->GetChild(VisiterEmoji::kEmojiHolderChild)
                ->GetChild(set)
                ->GetChild(slot)
                ->GetChild(0);
  }
  int Slots(int set) const {
    return set == VisiterEmoji::kHappySet ? VisiterEmoji::kHappySlots : VisiterEmoji::kSadSlots;
  }

  // Runs frames up to `seconds` of game time, appending each frame's new pulses on `platform`.
  void RunRecording(int platform, double seconds, std::vector<Pulse>& pulses) {
    engine::Transform& group = Group(platform);
    const int visitors = group.childCount();
    while (e_.time().frameTime + 1e-9 < seconds) {
      std::vector<float> before;
      std::vector<bool> wasActive;
      ForEachEmoji(platform, visitors, [&](engine::Transform& t, int, int, int) {
        before.push_back(t.localScale().x);
        wasActive.push_back(t.gameObject().activeSelf());
      });
      e_.Step();
      size_t k = 0;
      ForEachEmoji(platform, visitors, [&](engine::Transform& t, int v, int set, int slot) {
        const bool active = t.gameObject().activeSelf();
        if (active && (!wasActive[k] || t.localScale().x < before[k]))
          pulses.push_back({e_.time().frameTime, v, set, slot});
        ++k;
      });
    }
  }
  template <class Fn>
  void ForEachEmoji(int platform, int visitors, Fn&& fn) {
    for (int v = 0; v < visitors; ++v)
      for (int set : {VisiterEmoji::kHappySet, VisiterEmoji::kSadSet})
        for (int slot = 0; slot < Slots(set); ++slot)
          fn(Emoji(platform, v, set, slot), v, set, slot);
  }
  void PlaceDummy(int platform) {
    engine::GameObject& dummy = *e_.FindObject("/DisplayDummy");
    dummy.SetActive(true);
    dummy.transform().SetParent(
        &e_.FindObject("/Platform" + std::to_string(platform) + "/Slot")->transform(), false);
  }

  engine::Engine e_;
};

TEST_F(VisitorTest, AnEmptyPlatformShowsASadEmojiAtOnceAndThenEveryThreeSeconds) {
  std::vector<Pulse> pulses;
  RunRecording(1, 10, pulses);
  ASSERT_EQ(pulses.size(), 4u);
  const double expected[] = {1.0 / 60, 3 + 1.0 / 60, 6 + 1.0 / 60, 9 + 1.0 / 60};
  for (size_t i = 0; i < pulses.size(); ++i) {
    EXPECT_NEAR(pulses[i].time, expected[i], 1.5 / 60) << i;
    EXPECT_EQ(pulses[i].set, VisiterEmoji::kSadSet) << i;
  }
}

TEST_F(VisitorTest, AnEmojiGrowsOverFiveSecondsAndIsThenHidden) {
  std::vector<Pulse> pulses;
  RunRecording(2, 0.05, pulses);
  ASSERT_EQ(pulses.size(), 1u);
  Group(2).gameObject().GetComponent<VisiterEmoji>()->SadEmojiStop();  // no second pulse on it
  engine::Transform& emoji = Emoji(2, 0, pulses[0].set, pulses[0].slot);
  e_.RunFor(2.4);
  const float half = emoji.localScale().x;
  EXPECT_GT(half, 0.5f);  // out-quad: past half way at half time
  EXPECT_LT(half, 1);
  EXPECT_FLOAT_EQ(emoji.localScale().y, half);
  e_.RunFor(2.6);
  EXPECT_FALSE(emoji.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(emoji.localScale().x, 1);
}

TEST_F(VisitorTest, ADummyOnTheSlotTurnsTheGroupHappyAtTheNextPulseForGood) {
  std::vector<Pulse> pulses;
  RunRecording(1, 4, pulses);
  PlaceDummy(1);
  RunRecording(1, 13, pulses);
  // Sad at 0 and 3; at 6 the last sad and the first happy emoji start in one frame; happy at 9, 12.
  ASSERT_EQ(pulses.size(), 6u);
  EXPECT_EQ(pulses[2].time, pulses[3].time);
  EXPECT_NEAR(pulses[2].time, 6, 1.5 / 60);
  EXPECT_NE(pulses[2].set, pulses[3].set);  // one sad, one happy
  EXPECT_EQ(pulses[4].set, VisiterEmoji::kHappySet);
  EXPECT_EQ(pulses[5].set, VisiterEmoji::kHappySet);
  // Taking the dummy away again does not make them sad.
  e_.FindObject("/Platform1/Slot/DisplayDummy")->transform().SetParent(nullptr, false);
  RunRecording(1, 19, pulses);
  for (size_t i = 4; i < pulses.size(); ++i) EXPECT_EQ(pulses[i].set, VisiterEmoji::kHappySet) << i;
}

// Over many pulses every visitor and every slot of the set is drawn, and nothing beyond it. Right
// after a pulse its emoji is the one active emoji at scale 0: the others have grown a frame.
TEST_F(VisitorTest, PulsesAreDrawnAmongAllVisitorsAndAllSlotsOfTheirSet) {
  VisiterEmoji& group = *Group(1).gameObject().GetComponent<VisiterEmoji>();
  e_.Step();
  std::set<int> visitors, sad, happy;
  for (int i = 0; i < 120; ++i) {
    const int set = i % 2 ? VisiterEmoji::kSadSet : VisiterEmoji::kHappySet;
    set == VisiterEmoji::kSadSet ? group.SadEmojiStart() : group.HappyEmojiStart();
    int started = 0;
    ForEachEmoji(1, 4, [&](engine::Transform& t, int v, int s, int slot) {
      if (!t.gameObject().activeSelf() || t.localScale().x != 0) return;
      ++started;
      EXPECT_EQ(s, set);
      visitors.insert(v);
      (s == VisiterEmoji::kSadSet ? sad : happy).insert(slot);
    });
    EXPECT_EQ(started, 1) << i;
    e_.Step();
  }
  EXPECT_EQ(visitors.size(), 4u);
  EXPECT_EQ(sad.size(), static_cast<size_t>(VisiterEmoji::kSadSlots));
  EXPECT_EQ(happy.size(), static_cast<size_t>(VisiterEmoji::kHappySlots));
}

TEST_F(VisitorTest, AGroupWithOneVisitorAlwaysUsesThatVisitor) {
  std::vector<Pulse> pulses;
  RunRecording(2, 7, pulses);
  PlaceDummy(2);
  RunRecording(2, 13, pulses);
  ASSERT_GE(pulses.size(), 5u);
  bool sawHappy = false;
  for (const Pulse& p : pulses) {
    EXPECT_EQ(p.visitor, 0);
    sawHappy = sawHappy || p.set == VisiterEmoji::kHappySet;
  }
  EXPECT_TRUE(sawHappy);
}

}  // namespace
}  // namespace game::test
