// FloatingJoystick: where it starts, its deflection for drags, release, snapping, the keyboard
// and scripted overrides, and the visuals it moves.
#include "engine/ui/floating_joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "tests/engine/ui/ui_test_scene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// Compares each component on its own, with a small tolerance because the deflections come out of
// float divisions and square roots.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// The joystick starts without a RectTransform or visuals; tests that need them add them. Touch
// positions and drag offsets are in pixels, while radius and element sizes are in canvas units.
class FloatingJoystickTest : public testing::Test {
 protected:
  // Half-size screen: the 150-unit radius is 75 pixels.
  UiTestScene ui{540, 960};
  FloatingJoystick* stick = nullptr;

  void SetUp() override {
    GameObject& o = ui.engine.CreateObject("Joystick", &ui.canvas->transform());
    stick = &o.AddComponent<FloatingJoystick>();
  }

  // Finger down at `from`, then dragged to `from + offset` (pixels) in the next frame.
  void Drag(Vec2 from, Vec2 offset, int finger = 0) {
    // The press gets its own frame because it fixes the joystick's centre, from which the later
    // move is measured. The finger is still down on return, so Release it before dragging with it
    // again.
    ui.Press(from, finger);
    ui.input.QueuePointer(finger, from + offset, true);
    ui.engine.Step();
  }
};

TEST_F(FloatingJoystickTest, DeflectionFollowsTheDragAndIsClampedToLengthOne) {
  struct Case {
    const char* name;
    Vec2 offsetPixels;
    Vec2 deflection;
  };
  // Deflection is the offset divided by 75 and shortened to length 1 if longer. (30, -45) gives
  // (0.4, -0.6), length about 0.72, and is kept; (150, 150) gives (2, 2) and is scaled back to
  // about (0.71, 0.71).
  const std::vector<Case> cases = {
      {"half right", {37.5f, 0}, {0.5f, 0}},
      {"full up", {0, 75}, {0, 1}},
      {"inside, diagonal", {30, -45}, {0.4f, -0.6f}},
      {"beyond, right", {300, 0}, {1, 0}},
      {"beyond, diagonal", {150, 150}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
      {"beyond, mostly down", {-75, -225}, Vec2(-1, -3) / std::sqrt(10.0f)},
  };
  for (const Case& c : cases) {
    Drag({200, 300}, c.offsetPixels);
    ExpectNear(stick->Direction(), c.deflection, c.name);
    // The small allowance covers rounding when a long vector is scaled to length 1.
    EXPECT_LE(glm::length(stick->Direction()), 1.0f + 1e-6f) << c.name;
    EXPECT_EQ(stick->Horizontal(), stick->Direction().x) << c.name;
    ui.Release(Vec2(200, 300) + c.offsetPixels);
    EXPECT_EQ(stick->Direction(), Vec2(0, 0)) << c.name << ": release";
    EXPECT_FALSE(stick->held()) << c.name;
  }
}

TEST_F(FloatingJoystickTest, ItAppearsWhereTheTouchBeginsWithItsHandleWithinTheRadius) {
  GameObject& bg = ui.AddElement("Background", {0, 0}, {300, 300}, &stick->gameObject());
  // The handle is a child of the background, so placing the background at the touch carries it
  // along.
  GameObject& knob = ui.AddElement("Handle", {0, 0}, {100, 100}, &bg);
  stick->background = bg.GetComponent<RectTransform>();
  stick->handle = knob.GetComponent<RectTransform>();
  stick->handleRange = 0.5f;
  // Awake also hides the background, which the next check relies on.
  stick->Awake();  // the references were set after creation, as the loader sets them before
  EXPECT_FALSE(bg.activeSelf());

  Drag({100, 700}, {0, 500});
  EXPECT_TRUE(stick->visible());
  EXPECT_TRUE(bg.activeSelf());
  EXPECT_EQ(stick->centre(), Vec2(100, 700));
  EXPECT_FLOAT_EQ(stick->radiusPixels(), 75);
  // The drag of 500 pixels is clamped to (0, 1), then handleRange 0.5 of the 75 pixel radius puts
  // the handle 37.5 above the centre.
  ExpectNear(stick->handlePosition(), {100, 700 + 37.5f}, "handle stops at half the radius");
  ExpectNear(Vec2(bg.transform().position()), {100, 700}, "background at the touch");
  ExpectNear(Vec2(knob.transform().position()), {100, 737.5f}, "handle visual");

  ui.Release({100, 1200});
  EXPECT_FALSE(stick->visible());
  EXPECT_FALSE(bg.activeSelf());
}

TEST_F(FloatingJoystickTest, ATouchThatBeginsOnUiDoesNotStartIt) {
  GameObject& button = ui.AddElement("Button", {0, 0}, {200, 200});
  button.AddComponent<Button>();
  Vec2 onButton = ui.Screen({0, 0});
  // The button is 200 units wide, 100 pixels here, so a drag of 75 ends outside it. The joystick
  // still does not start, because only the place of the press counts.
  Drag(onButton, {75, 0});
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
  ui.Release(onButton);

  button.GetComponent<Button>()->interactable = false;  // still an element in the way
  Drag(onButton, {75, 0});
  EXPECT_FALSE(stick->held());
  ui.Release(onButton);

  button.GetComponent<Image>()->raycastTarget = false;  // now touches pass through it
  Drag(onButton, {75, 0});
  EXPECT_TRUE(stick->held());
  ExpectNear(stick->Direction(), {1, 0}, "through a non-target image");
}

TEST_F(FloatingJoystickTest, ItsOwnRectBoundsWhereItStarts) {
  RectTransform& area = stick->gameObject().AddComponent<RectTransform>();
  area.SetAnchorMin({0, 0});
  area.SetAnchorMax({1, 0.5f});  // lower half of the screen
  area.SetSizeDelta({0, 0});
  // Places the rect before the first press. With zero sizeDelta it fills its anchors, y from 0 to
  // 480 pixels, so 700 is outside and 200 inside.
  area.SyncLayout();
  Drag({270, 700}, {10, 0});
  EXPECT_FALSE(stick->held());
  ui.Release({280, 700});
  Drag({270, 200}, {0, -75});
  EXPECT_TRUE(stick->held());
  ExpectNear(stick->Direction(), {0, -1}, "lower half");
}

TEST_F(FloatingJoystickTest, ASecondFingerNeitherStealsNorStopsIt) {
  Drag({200, 300}, {75, 0}, 0);
  ui.input.QueuePointer(1, {400, 600}, true);
  ui.engine.Step();
  ui.input.QueuePointer(1, {400, 900}, true);
  ui.engine.Step();
  ExpectNear(stick->Direction(), {1, 0}, "first finger keeps it");
  ui.Release({400, 900}, 1);
  EXPECT_TRUE(stick->held());
  EXPECT_EQ(stick->fingerId(), 0);
}

TEST_F(FloatingJoystickTest, SnappingAndDeadZoneShapeTheDeflection) {
  struct Case {
    const char* name;
    bool snapX, snapY;
    // Deflections shorter than this read as zero and longer ones are not rescaled: with 0.2, a
    // deflection of 0.4 stays 0.4.
    float deadZone;
    Vec2 offsetPixels;
    Vec2 deflection;
  };
  const float d = std::sqrt(0.5f);
  // The drag is clamped, snapped, then clamped again. (75, -20) is first shortened to about (0.97,
  // -0.26); y then snaps to 0 and x stays 0.97. (37.5, 7.5) is (0.5, 0.1), snaps to (1, 0.1) and
  // is shortened by the square root of 1.01.
  const std::vector<Case> cases = {
      {"snap x, mostly right", true, false, 0, {37.5f, 7.5f}, Vec2(1, 0.1f) / std::sqrt(1.01f)},
      {"snap x, mostly up", true, false, 0, {7.5f, 37.5f}, {0, 0.5f}},
      {"snap both, diagonal", true, true, 0, {30, 30}, {d, d}},
      {"snap both, near up", true, true, 0, {10, 60}, {0, 1}},
      {"snap y, slightly down",
       false,
       true,
       0,
       {75, -20},
       {1 / glm::length(Vec2(1, 20.0f / 75)), 0}},
      {"snap y, down-left",
       false,
       true,
       0,
       {-40, -60},
       Vec2(-40.0f / 75, -1) / glm::length(Vec2(-40.0f / 75, -1))},
      {"inside dead zone", false, false, 0.2f, {7.5f, 7.5f}, {0, 0}},
      {"beyond dead zone", false, false, 0.2f, {30, 0}, {0.4f, 0}},
  };
  for (const Case& c : cases) {
    // All three settings are written for each case, so none carries over from the one before.
    stick->snapX = c.snapX;
    stick->snapY = c.snapY;
    stick->deadZone = c.deadZone;
    Drag({200, 300}, c.offsetPixels);
    ExpectNear(stick->Direction(), c.deflection, c.name, 1e-4f);
    ui.Release({200, 300});
  }
}

TEST_F(FloatingJoystickTest, KeyboardAxesAddToTheDragWithinLengthOne) {
  ui.input.SetKeyboardAxes(1, 1);
  ExpectNear(stick->Direction(), {std::sqrt(0.5f), std::sqrt(0.5f)}, "keys alone");
  Drag({200, 300}, {-75, 0});
  // Keys are added unclamped: (1, 1) + (-1, 0) = (0, 1). Clamping them to (0.71, 0.71) first would
  // give about (-0.29, 0.71).
  ExpectNear(stick->Direction(), {0, 1}, "drag left cancels key right");
  ui.Release({125, 300});
  ui.input.SetKeyboardAxes(0, 0);
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

TEST_F(FloatingJoystickTest, AScriptedDeflectionReplacesDragAndKeysUntilCleared) {
  ui.input.SetKeyboardAxes(-1, 0);
  stick->SetScriptedDeflection(0, 0.5f);
  ExpectNear(stick->Direction(), {0, 0.5f}, "scripted");
  stick->SetScriptedDeflection(3, 4);
  ExpectNear(stick->Direction(), {0.6f, 0.8f}, "scripted, clamped");
  stick->snapY = true;
  // The stored script value is shaped when it is read, so turning on snapY works without setting
  // it again: (0.6, 0.8) becomes (0.6, 1), then is shortened to length 1.
  ExpectNear(stick->Direction(), Vec2(0.6f, 1) / glm::length(Vec2(0.6f, 1)),
             "scripted, snapped like a drag");
  stick->ClearScriptedDeflection();
  ExpectNear(stick->Direction(), {-1, 0}, "keys again");
}

TEST_F(FloatingJoystickTest, DisablingItWhileHeldReleasesIt) {
  Drag({200, 300}, {75, 0});
  stick->SetEnabled(false);
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
  // The finger is still down and moves on; that must not bring the drag back.
  ui.input.QueuePointer(0, {300, 300}, true);
  ui.engine.Step();
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

TEST_F(FloatingJoystickTest, AHiddenJoystickIgnoresKeysAndScripts) {
  // The level shows the joystick only when it starts: nobody walks before that.
  ui.input.SetKeyboardAxes(1, 0);
  stick->gameObject().SetActive(false);
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
  // The value is kept while the object is inactive, though it reads as zero, and takes effect once
  // the object is active again.
  stick->SetScriptedDeflection(0, 1);
  EXPECT_EQ(stick->Direction(), Vec2(0, 0));
  stick->gameObject().SetActive(true);
  ExpectNear(stick->Direction(), {0, 1}, "shown again");
}

TEST_F(FloatingJoystickTest, ValidateNamesBadSettings) {
  EXPECT_EQ(stick->Validate(), "");
  stick->radius = 0;
  EXPECT_NE(stick->Validate().find("radius"), std::string::npos);
  // Restores a valid radius so that the next message can only be about deadZone.
  stick->radius = 150;
  stick->deadZone = 1;
  EXPECT_NE(stick->Validate().find("deadZone"), std::string::npos);
}

}  // namespace
