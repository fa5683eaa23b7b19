/*
 * Checks how touch identifiers map to small finger ids; each test runs one sequence on its own
 * FingerSlots, so every expected id depends on the calls before it.
 */
#include "web/finger_slots.h"

#include <gtest/gtest.h>

namespace web {
namespace {

TEST(FingerSlotsTest, FirstTouchIsThePrimaryFingerAndLaterOnesTakeTheLowestFreeId) {
  FingerSlots slots;
  EXPECT_EQ(slots.Begin(57), 0);  // browsers number touches as they like
  EXPECT_EQ(slots.Begin(3), 1);
  EXPECT_EQ(slots.Begin(900), 2);
  EXPECT_EQ(slots.End(3), 1);
  EXPECT_EQ(slots.Find(57), 0) << "the joystick thumb keeps its id while others come and go";
  // 57 still holds 0 and 900 holds 2, so the id 3 gave up, 1, is the lowest free one.
  EXPECT_EQ(slots.Begin(4), 1);
  EXPECT_EQ(slots.End(57), 0);
  EXPECT_EQ(slots.Begin(5), 0) << "a new touch after the primary lifted is the primary again";
}

TEST(FingerSlotsTest, UnknownAndRepeatedTouchesChangeNothing) {
  FingerSlots slots;
  EXPECT_EQ(slots.End(8), -1);
  EXPECT_EQ(slots.Find(8), -1);
  EXPECT_EQ(slots.Begin(8), 0);
  EXPECT_EQ(slots.Begin(8), -1) << "a touch that is down already takes no second id";
  // One End is enough after two Begins, since the refused repeat left the first touch's id in
  // place.
  EXPECT_EQ(slots.End(8), 0);
  EXPECT_EQ(slots.End(8), -1);
  EXPECT_FALSE(slots.anyDown());
}

TEST(FingerSlotsTest, TenFingersAtMostAndClearFreesThemAll) {
  FingerSlots slots;
  for (int i = 0; i < FingerSlots::kFingers; ++i) EXPECT_EQ(slots.Begin(100 + i), i);
  // Ids 0 to kFingers - 1 are all held here, so the extra touch is refused and not remembered.
  EXPECT_EQ(slots.Begin(200), -1);
  EXPECT_EQ(slots.Find(200), -1);
  slots.Clear();
  EXPECT_FALSE(slots.anyDown());
  EXPECT_EQ(slots.Find(100), -1);
  EXPECT_EQ(slots.Begin(200), 0);
}

}  // namespace
}  // namespace web
