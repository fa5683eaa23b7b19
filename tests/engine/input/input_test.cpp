// Input: per-frame touch phases from queued pointer events, the primary pointer, bad feeds.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// Feeds pointer events into the input queue and checks what a frame makes of them. Queued events
// take effect when the engine steps, so each test queues, steps, and then reads the touch phases
// and the state of the primary pointer. The fixture gives every test its own engine, and the input
// reference belongs to that engine. The later tests cover refused values and a full queue, where
// earlier events must survive the error.
class InputTest : public testing::Test {
 protected:
  Engine engine;
  Input& input = engine.Get<Input>();

  std::vector<TouchPhase> Phases() const {
    std::vector<TouchPhase> out;
    for (const Touch& t : input.touches()) out.push_back(t.phase);
    return out;
  }
  // Down, held, up of the primary pointer this frame.
  std::vector<bool> Primary() const {
    return {input.GetMouseButtonDown(0), input.GetMouseButton(0), input.GetMouseButtonUp(0)};
  }
};

using P = TouchPhase;

TEST_F(InputTest, TouchGoesThroughEachPhaseOnePerFrame) {
  input.QueuePointer(0, {100, 200}, true);
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  EXPECT_EQ(Primary(), (std::vector<bool>{true, true, false}));

  input.QueuePointer(0, {130, 240}, true);
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Moved});
  // The delta is the new position less that of the frame before: 130 - 100 and 240 - 200.
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(30, 40));
  EXPECT_EQ(Primary(), (std::vector<bool>{false, true, false}));

  // With no event queued, the finger still counts as held. It turns stationary and its delta goes
  // back to zero.
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Stationary});
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0, 0));

  input.QueuePointer(0, {130, 240}, false);
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  EXPECT_EQ(Primary(), (std::vector<bool>{false, false, true}));

  // An ended touch is listed for one frame and is gone in the next, while the pointer position
  // stays where the finger was lifted.
  engine.Step();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(Primary(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(input.mousePosition(), Vec2(130, 240));
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreBothSeen) {
  input.QueuePointer(0, {50, 60}, true);
  input.QueuePointer(0, {50, 60}, false);
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // Nothing new is queued here. The release from the frame before was held back so that the press
  // could show first, and it comes out now.
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  engine.Step();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ReleaseAndPressAgainInOneFrameBeginsANewTouchNextFrame) {
  input.QueuePointer(0, {10, 10}, true);
  engine.Step();
  input.QueuePointer(0, {10, 10}, false);
  input.QueuePointer(0, {70, 80}, true);
  // The touch can show just one phase in a frame, so the release is reported now and the new press
  // waits for the next step.
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Ended});
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  EXPECT_EQ(input.GetTouch(0).position, Vec2(70, 80));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
}

TEST_F(InputTest, TwoTouchesBeginningInOneFrameBothBeginInTheirOrder) {
  input.QueuePointer(3, {300, 400}, true);
  input.QueuePointer(1, {100, 200}, true);
  engine.Step();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(Phases(), (std::vector<P>{P::Began, P::Began}));
  // Touches are listed in the order in which they began, not by finger id, so finger 3 comes
  // before finger 1.
  EXPECT_EQ(input.GetTouch(0).fingerId, 3);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  EXPECT_EQ(input.GetTouch(1).position, Vec2(100, 200));
  EXPECT_EQ(input.FindTouch(3)->position, Vec2(300, 400));
  EXPECT_EQ(input.FindTouch(0), nullptr);
}

TEST_F(InputTest, OnlyFingerZeroIsThePrimaryPointer) {
  input.QueuePointer(1, {10, 10}, true);
  engine.Step();
  EXPECT_EQ(Primary(), (std::vector<bool>{false, false, false}));
  input.QueuePointer(0, {20, 20}, true);
  engine.Step();
  EXPECT_EQ(Primary(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(input.mousePosition(), Vec2(20, 20));
  // The argument is a button number, not a finger id, so finger 1 being down does not press button
  // 1.
  EXPECT_FALSE(input.GetMouseButton(1));
}

TEST_F(InputTest, MovesWithinTheBeginningFrameLeaveABeganTouchWithoutDelta) {
  input.QueuePointer(0, {10, 10}, true);
  // A second event with the finger already down is a move. It updates the position of the new
  // touch, but the phase stays Began and the delta stays zero, since there is no earlier frame to
  // measure from.
  input.QueuePointer(0, {15, 12}, true);
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  EXPECT_EQ(input.GetTouch(0).position, Vec2(15, 12));
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0, 0));
}

TEST_F(InputTest, CancelEndsTheTouchAsCanceledAndReleasesThePointer) {
  input.QueuePointer(0, {10, 10}, true);
  input.QueuePointer(2, {90, 90}, true);
  engine.Step();
  input.QueueCancelAll();
  engine.Step();
  EXPECT_EQ(Phases(), (std::vector<P>{P::Canceled, P::Canceled}));
  // To the primary pointer a cancel looks like a release, so code that waits for button up is not
  // left hanging.
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  engine.Step();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, ReleaseWithoutPressOnlyMovesTheHoverPosition) {
  input.QueuePointer(0, {400, 500}, false);
  engine.Step();
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(Primary(), (std::vector<bool>{false, false, false}));
  // The position is taken over even though no touch begins, as with a mouse that moves without a
  // button held.
  EXPECT_EQ(input.mousePosition(), Vec2(400, 500));
}

TEST_F(InputTest, BadFeedsThrowAndLoseNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void()> feed;
    std::string message;
  };
  // Each case makes one bad call and names a fragment that the error must contain. Finger ids run
  // from 0 to kMaxFingers - 1, so 32 is the first one too high.
  const std::vector<Case> cases = {
      {"negative finger",
       [&] {
         input.QueuePointer(-1, {0, 0}, true);
       },
       "finger id -1"},
      {"finger too high",
       [&] {
         input.QueuePointer(Input::kMaxFingers, {0, 0}, true);
       },
       "finger id 32"},
      {"NaN position",
       [&] {
         input.QueuePointer(0, {nan, 0}, true);
       },
       "not a finite number"},
      {"cancel bad finger", [&] { input.QueueCancel(99); }, "finger id 99"},
      {"zero screen", [&] { input.SetScreenSize(0, 1920); }, "screen size 0x1920"},
      {"huge screen", [&] { input.SetScreenSize(1080, 100000); }, "screen size"},
      {"axis beyond 1", [&] { input.SetKeyboardAxes(1.5f, 0); }, "[-1, 1]"},
      {"NaN axis", [&] { input.SetKeyboardAxes(0, nan); }, "not a finite number"},
  };
  input.QueuePointer(0, {5, 5}, true);
  for (const Case& c : cases) {
    try {
      c.feed();
      // Reached only when the call did not throw. The loop then goes on, so one run reports every
      // case that fails.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});  // the good event before them is kept
  // The refused calls must leave no partial change: the screen size and the axes still have the
  // values they had before the loop.
  EXPECT_EQ(input.screenSize(), Vec2(1080, 1920));
  EXPECT_EQ(input.keyboardAxes(), Vec2(0, 0));
}

TEST_F(InputTest, ARunawayQueueIsRefusedWithoutDroppingWhatIsQueued) {
  // Fills the queue exactly to its limit, so these calls must all succeed and the next one must
  // throw.
  for (size_t i = 0; i < Input::kMaxQueuedEvents; ++i) input.QueuePointer(0, {1, 1}, true);
  EXPECT_THROW(input.QueuePointer(0, {2, 2}, true), std::invalid_argument);
  // A cancel needs room in the same queue, so it is refused too.
  EXPECT_THROW(input.QueueCancelAll(), std::invalid_argument);
  engine.Step();
  EXPECT_EQ(Phases(), std::vector<P>{P::Began});
  input.QueuePointer(0, {2, 2}, true);  // room again after the frame took the queue
}

}  // namespace
