// EventSystem: which element hears a press, a release and a click, and when nothing does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_scene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// Log shared by every probe in the file. Handlers append in call order, so comparing the whole
// vector checks the order of events and also that nothing else was heard.
std::vector<std::string> gHeard;

// Records every pointer event it hears as "object.Event".
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
 public:
  bool disableOnDown = false;
  void OnPointerDown(const PointerEventData&) override {
    gHeard.push_back(gameObject().name + ".Down");
    // Runs after the entry is recorded, so the press itself is still logged and only what follows
    // it is lost.
    if (disableOnDown) SetEnabled(false);
  }
  void OnPointerUp(const PointerEventData&) override {
    gHeard.push_back(gameObject().name + ".Up");
  }
  void OnPointerClick(const PointerEventData&) override {
    gHeard.push_back(gameObject().name + ".Click");
  }
  FL_COMPONENT(PointerProbe, Component, FL_FIELDS(disableOnDown), FL_OPS())
};
FL_REGISTER_COMPONENT(PointerProbe)

// Counts the clicks bound to it through a Button's onClick.
class ClickCounter : public Component {
 public:
  int clicks = 0;
  void Count() { ++clicks; }
  FL_COMPONENT(ClickCounter, Component, FL_FIELDS(clicks), FL_OPS(Count))
};
// CountingButton's Binding names this component and its Count operation as strings, so renaming
// either one means changing those strings too.
FL_REGISTER_COMPONENT(ClickCounter)

class EventSystemTest : public testing::Test {
 protected:
  // The log is a global and outlives each fixture, so entries from the previous test have to go.
  void SetUp() override { gHeard.clear(); }

  UiTestScene ui;
  // Initialised from ui, so it must stay declared below it. Screen takes canvas units measured
  // from the middle of the screen.
  const Vec2 centre = ui.Screen({0, 0});

  GameObject& Probed(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
    GameObject& o = ui.AddElement(name, at, size, parent);
    o.AddComponent<PointerProbe>();
    return o;
  }

  // A button at `at` whose click counts on a ClickCounter of its own object.
  Button& CountingButton(const std::string& name, Vec2 at) {
    GameObject& o = ui.AddElement(name, at, {200, 100});
    Button& b = o.AddComponent<Button>();
    o.AddComponent<ClickCounter>();
    // The binding targets the button's own object, so each button counts separately and Clicks can
    // find the counter from the button alone.
    Binding call;
    call.target = &o;
    call.component = "ClickCounter";
    call.operation = "Count";
    b.onClick.calls.push_back(call);
    // An unusable binding shows up here instead of as a puzzling count of 0 later. EXPECT rather
    // than ASSERT, because gtest's fatal checks need a function returning void.
    EXPECT_EQ(b.Validate(), "");
    return b;
  }
  // Dereferences the counter unchecked, so pass only buttons made by CountingButton.
  int Clicks(const Button& b) const { return b.GetComponent<ClickCounter>()->clicks; }
};

TEST_F(EventSystemTest, PressReleaseAndClickGoToTheElementUnderTheFinger) {
  Probed("Left", {-300, 0}, {200, 200});
  Probed("Right", {300, 0}, {200, 200});
  // Right covers x from 200 to 400 and y from -100 to 100, so (300, 50) is inside it and far from
  // Left.
  ui.Tap(ui.Screen({300, 50}));
  EXPECT_EQ(gHeard, (std::vector<std::string>{"Right.Down", "Right.Up", "Right.Click"}));
}

TEST_F(EventSystemTest, TheTopmostElementTakesTheEvent) {
  struct Case {
    const char* name;
    std::function<void(UiTestScene&)> build;
    std::string heard;
  };
  const std::vector<Case> cases = {
      {"later sibling over earlier",
       [this](UiTestScene&) {
         Probed("Back", {0, 0}, {400, 400});
         Probed("Front", {0, 0}, {100, 100});
       },
       "Front.Down"},
      {"child over parent",
       [this](UiTestScene&) {
         GameObject& p = Probed("Parent", {0, 0}, {400, 400});
         Probed("Child", {0, 0}, {100, 100}, &p);
       },
       "Child.Down"},
      {"higher sort order over later canvas",
       [this](UiTestScene& s) {
         s.canvas->sortOrder = 10;
         Probed("OnTopCanvas", {0, 0}, {100, 100});
         GameObject& other = s.engine.CreateObject("Other");
         other.AddComponent<Canvas>();
         Probed("OnLowerCanvas", {0, 0}, {100, 100}, &other);
       },
       "OnTopCanvas.Down"},
      {"non-target front element lets the hit through",
       [this](UiTestScene& s) {
         Probed("Back", {0, 0}, {400, 400});
         // Glass is added last and covers Back completely; the final false makes it no raycast
         // target. Without that it would take the hit, and having no probe it would leave the log
         // empty.
         s.AddElement("Glass", {0, 0}, {400, 400}, nullptr, false);
       },
       "Back.Down"},
      {"inactive front element is not hit",
       [this](UiTestScene&) {
         Probed("Back", {0, 0}, {400, 400});
         // Same size as Back and a later sibling, so it would win if it were still active.
         Probed("Gone", {0, 0}, {400, 400}).SetActive(false);
       },
       "Back.Down"},
  };
  for (const Case& c : cases) {
    gHeard.clear();
    ui.engine.ClearScene();
    GameObject& root = ui.engine.CreateObject("Canvas");
    // ClearScene also removes the canvas the fixture made, so ui.canvas must point to the new one
    // before build adds elements.
    ui.canvas = &root.AddComponent<Canvas>();
    c.build(ui);
    ui.Press(centre);
    EXPECT_EQ(gHeard, std::vector<std::string>{c.heard}) << c.name;
    // Lifts the finger so that the next case starts with a fresh press. Anything this logs comes
    // after the comparison and is cleared at the top of the loop.
    ui.Release(ui.Screen({-2000, -2000}));
  }
}

TEST_F(EventSystemTest, EventsBubbleFromATextToTheButtonAbove) {
  Button& b = CountingButton("Buy", {0, 0});
  GameObject& label = ui.engine.CreateObject("Label", &b.transform());
  label.AddComponent<RectTransform>().SetSizeDelta({200, 100});
  label.AddComponent<Text>().text = "BUY";
  // Raycast returns the element that was hit, not the one that handles the event. The click then
  // has to climb from the label to its parent to be counted.
  ASSERT_EQ(ui.events.Raycast(centre), &label);
  ui.Tap(centre);
  EXPECT_EQ(Clicks(b), 1);
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameButton) {
  Button& a = CountingButton("A", {-300, 0});
  Button& b = CountingButton("B", {300, 0});
  ui.Press(ui.Screen({-300, 0}));
  EXPECT_TRUE(a.isPressed());
  ui.Release(ui.Screen({300, 0}));
  EXPECT_FALSE(a.isPressed());
  EXPECT_EQ(Clicks(a), 0);
  EXPECT_EQ(Clicks(b), 0);

  ui.Press(ui.Screen({-300, 0}));
  // A reaches 100 units to each side and 50 up and down from its centre, so an offset of (90, 40)
  // is still inside.
  ui.Release(ui.Screen({-300 + 90, 40}));  // dragged, but still on A
  EXPECT_EQ(Clicks(a), 1);

  ui.input.QueuePointer(0, ui.Screen({300, 0}), true);  // press and release in one frame
  ui.input.QueuePointer(0, ui.Screen({300, 0}), false);
  ui.engine.Step();
  // A second frame runs before the count is read, so the check holds whether the release is
  // handled together with the press or one frame later.
  ui.engine.Step();
  EXPECT_EQ(Clicks(b), 1);
}

TEST_F(EventSystemTest, ANonInteractableButtonCallsNothingButStillTakesTheHit) {
  Probed("Behind", {0, 0}, {600, 600});
  Button& b = CountingButton("Locked", {0, 0});
  b.interactable = false;
  ui.Tap(centre);
  EXPECT_EQ(Clicks(b), 0);
  EXPECT_FALSE(b.isPressed());
  // Behind lies under the whole button and would log the tap if the locked button let the hit
  // through.
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(EventSystemTest, ACanceledTouchReleasesWithoutAClick) {
  Probed("Target", {0, 0}, {200, 200});
  ui.Press(centre);
  ui.input.QueueCancel(0);
  ui.engine.Step();
  EXPECT_EQ(gHeard, (std::vector<std::string>{"Target.Down", "Target.Up"}));
}

TEST_F(EventSystemTest, DisabledHandlersHearNothingAndTheSearchPassesThemBy) {
  GameObject& outer = Probed("Outer", {0, 0}, {400, 400});
  GameObject& inner = Probed("Inner", {0, 0}, {100, 100}, &outer);
  // Only the probe is disabled; Inner's object stays active and is still the topmost hit, so the
  // search for a handler starts there and moves up to Outer.
  inner.GetComponent<PointerProbe>()->SetEnabled(false);
  ui.Tap(centre);
  EXPECT_EQ(gHeard, (std::vector<std::string>{"Outer.Down", "Outer.Up", "Outer.Click"}));
}

TEST_F(EventSystemTest, AHandlerThatDisablesItselfOnPressHearsNoRelease) {
  GameObject& o = Probed("Once", {0, 0}, {200, 200});
  o.GetComponent<PointerProbe>()->disableOnDown = true;
  ui.Tap(centre);
  ui.Tap(centre);
  // The probe is never enabled again, so the second tap adds nothing either.
  EXPECT_EQ(gHeard, std::vector<std::string>{"Once.Down"});
}

TEST_F(EventSystemTest, TwoFingersPressTwoElementsInOneFrame) {
  Probed("Left", {-300, 0}, {200, 200});
  Probed("Right", {300, 0}, {200, 200});
  ui.input.QueuePointer(1, ui.Screen({-300, 0}), true);
  ui.input.QueuePointer(2, ui.Screen({300, 0}), true);
  ui.engine.Step();
  // Both presses are handled in one Step, in the order they were queued.
  EXPECT_EQ(gHeard, (std::vector<std::string>{"Left.Down", "Right.Down"}));
  EXPECT_TRUE(ui.events.IsPointerOverUi(1));
  EXPECT_TRUE(ui.events.IsPointerOverUi(2));
}

TEST_F(EventSystemTest, AClickMayHideItsOwnButton) {
  GameObject& o = ui.AddElement("Self-destruct", {0, 0}, {200, 200});
  Button& b = o.AddComponent<Button>();
  Binding call;
  call.target = &o;
  call.component = "GameObject";
  call.operation = "SetActive";
  // argKind selects which argument field is passed, here boolArg, so the click calls
  // SetActive(false) on the object whose button is still dispatching it.
  call.argKind = BindingArgKind::Bool;
  call.boolArg = false;
  b.onClick.calls.push_back(call);
  ASSERT_EQ(b.Validate(), "");
  ui.Tap(centre);
  EXPECT_FALSE(o.activeSelf());
  ui.Tap(centre);  // nothing there now
  EXPECT_EQ(ui.events.Raycast(centre), nullptr);
}

}  // namespace
