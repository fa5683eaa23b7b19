// The upgrade zone through real trigger contacts on the upgrades fixture: the dwell, the panel
// opening and closing, and the joystick threshold that holds the player inside.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/player/player_controller.h"
#include "tests/game/progression/upgrades_scene.h"

namespace game::test {
namespace {

constexpr engine::Vec3 kInZone{0, 0, 6};
constexpr engine::Vec3 kOutside{0, 0, -4};

class UpgradeZoneTest : public UpgradesScene {
 protected:
  UpradgeCnvs& Zone() { return ComponentOf<UpradgeCnvs>("/UpgradeZone"); }
  float Fill() { return ComponentOf<engine::Image>("/UpgradeZone/Fill/Image").fillAmount; }
  bool Open() { return Object(kPanel).activeSelf(); }
  PlayerController& Controller() { return ComponentOf<PlayerController>("/Player"); }
  void PlacePlayer(engine::Vec3 at) { Object("/Player").transform().SetPosition(at); }

  // Frames until `done` holds after one; how many, or -1 after `limit` frames.
  int FramesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int n = 1; n <= limit; ++n) {
      e_.Step();
      if (done()) return n;
    }
    return -1;
  }
  // Teleports the player in and runs up to the frame of his entry, whose Update counts.
  void Enter() {
    PlacePlayer(kInZone);
    ASSERT_GT(FramesUntil([&] { return Zone().isCanUpradge; }), 0);
  }
  void Leave() {
    PlacePlayer(kOutside);
    ASSERT_GT(FramesUntil([&] { return !Zone().isCanUpradge; }), 0);
  }
};

TEST_F(UpgradeZoneTest, HalfASecondFillsHalfAndOneSecondOpensThePanel) {
  Load({}, true);
  EXPECT_FALSE(Open());
  Enter();
  EXPECT_FLOAT_EQ(Controller().joysticklimit, 0.95f);
  Frames(29);  // 30 frames of 1/60 s in the zone
  EXPECT_NEAR(Fill(), 0.5f, 1e-4f);
  EXPECT_FALSE(Open());
  const int more = FramesUntil([&] { return Open(); });
  EXPECT_GE(30 + more, 60);
  EXPECT_LE(30 + more, 61);
  Frames(30);
  EXPECT_TRUE(Open());
}

TEST_F(UpgradeZoneTest, LeavingClosesThePanelEmptiesTheFillAndFreesTheJoystick) {
  Load({}, true);
  Enter();
  Frames(70);
  ASSERT_TRUE(Open());
  Leave();  // the exit and this frame's update fall in one frame
  EXPECT_FALSE(Open());
  EXPECT_EQ(Fill(), 0);
  EXPECT_EQ(Controller().joysticklimit, 0);
}

TEST_F(UpgradeZoneTest, TheDwellIsMeasuredAfreshOnEveryEntry) {
  Load({}, true);
  Enter();
  Frames(39);
  Leave();
  Enter();
  Frames(39);
  EXPECT_FALSE(Open());
  EXPECT_NEAR(Fill(), 40.0f / 60, 1e-4f);
}

TEST_F(UpgradeZoneTest, OnlyThePlayerCounts) {
  Load({}, true);
  engine::GameObject& helper = e_.CreateObject("Visitor");
  helper.tag = "Helper";
  helper.AddComponent<engine::Rigidbody>().isKinematic = true;
  helper.AddComponent<engine::BoxCollider>();
  helper.transform().SetPosition(kInZone);
  Frames(90);
  EXPECT_FALSE(Zone().isCanUpradge);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Controller().joysticklimit, 0);
}

TEST_F(UpgradeZoneTest, ThePanelIsHeldClosedWhileThePlayerIsOutside) {
  Load({}, true);
  Object(kPanel).SetActive(true);
  Frames(1);
  EXPECT_FALSE(Open());
}

// A nine-tenths push walks the player over the money pickup into the zone and no further; a full
// push takes him out again.
TEST_F(UpgradeZoneTest, ANineTenthsPushStopsInTheZoneAndAFullPushLeavesIt) {
  Load({}, true);
  auto& input = e_.Get<engine::Input>();
  input.SetKeyboardAxes(0, 0.9f);
  ASSERT_GT(FramesUntil([&] { return Zone().isCanUpradge; }), 0);
  EXPECT_EQ(Money(), 20000);
  Frames(120);
  const engine::Vec3 at = Object("/Player").transform().position();
  EXPECT_LT(at.z, kInZone.z);
  EXPECT_TRUE(Open());
  Frames(30);
  EXPECT_FLOAT_EQ(Object("/Player").transform().position().z, at.z);
  input.SetKeyboardAxes(0, -1);
  ASSERT_GT(FramesUntil([&] { return !Open(); }), 0);
  EXPECT_FALSE(Zone().isCanUpradge);
  input.SetKeyboardAxes(0, 0);
}

}  // namespace
}  // namespace game::test
