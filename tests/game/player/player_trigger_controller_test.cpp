// PlayerTriggerController on the carry fixture: the stacking ticks and their timing, landing
// heights, the capacity label, unloading onto a pile, the hired helpers, the shared instance.
#include "game/player/player_trigger_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/media/haptics.h"
#include "tests/game/player/carry_scene.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::Vec3;

// One frame at 60 frames per second. The tests look at state after a whole frame, so an event can
// be seen up to this much late.
constexpr double kFrame = 1.0 / 60;

// Adds to the carry scene readings of the label and of the haptics, and a pile to unload onto. The
// tests start the stacking and unloading by hand instead of walking the player into an area, so
// each sets TriggerParent first.
class PlayerTriggerControllerTest : public CarryScene {
 protected:
  bool LabelShown() { return Player().maxText->gameObject().activeSelf(); }
  // A running total for the engine, so tests compare it with a value read beforehand.
  int LightPulses() { return e_.Get<engine::Haptics>().stats().light; }

  // A bare transform with no children, standing in for a pile.
  engine::Transform& EmptyPile() {
    // Each call makes a new object, so a test that asks twice gets two separate piles. With no
    // children on it, the first item lands at local z 1.
    GameObject& pile = e_.CreateObject("EmptyPile");
    pile.transform().SetPosition({3, 0, 3});
    return pile.transform();
  }
};

// Capacity 4, an empty column: ticks at 0, 0.2, 0.4 and 0.6 s add an item each, the tick at
// 0.8 s shows the label and adds nothing; each item counts 0.1 s after its tick and lands at
// 0, 0.2, 0.4, 0.6 in the holder.
TEST_F(PlayerTriggerControllerTest, StacksUpToCapacityEveryTwoTenthsThenShowsTheLabel) {
  Load();
  Player().TriggerParent = &WoodEntry();
  // Read before stacking starts, so the tick at 0 is seen one frame later, at about 0.017 s, which
  // the tolerance allows.
  const double t0 = Now();
  const int pulses = LightPulses();
  Player().WoodStackControl();

  std::vector<double> added, counted;
  // Stays -1 if the label does not appear, which then fails the check against 0.8.
  double labelAt = -1;
  size_t lastList = 0;
  int lastCount = 0;
  // 1.5 s reaches well past the label at 0.8 s. Stacking is not stopped, so ticks beyond capacity
  // would show up as a fifth entry, and the last item has time to land before its position is
  // read.
  while (Now() < t0 + 1.5) {
    e_.Step();
    // Notes a time per change of size, not per item: two items added within one frame would leave
    // a single entry and fail the size check below.
    if (Player().StackList.size() != lastList) added.push_back(Now() - t0);
    if (Player().StackCount != lastCount) counted.push_back(Now() - t0);
    if (labelAt < 0 && LabelShown()) labelAt = Now() - t0;
    lastList = Player().StackList.size();
    lastCount = Player().StackCount;
  }

  const std::vector<double> ticks{0, 0.2, 0.4, 0.6};
  ASSERT_EQ(added.size(), 4u);
  ASSERT_EQ(counted.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(added[i], ticks[i], kFrame + 1e-6) << "tick " << i;
    // The third item, for example, is added at 0.4 s and counted at about 0.5 s.
    EXPECT_NEAR(counted[i] - added[i], 0.1, kFrame + 1e-6) << "slide " << i;
  }
  EXPECT_NEAR(labelAt, 0.8, kFrame + 1e-6);
  EXPECT_EQ(Player().StackCount, 4);
  // One pulse per item, so the tick that shows the label gives none.
  EXPECT_EQ(LightPulses() - pulses, 4);
  for (int i = 0; i < 4; ++i) {
    engine::Transform& item = Player().StackList[i]->transform();
    EXPECT_EQ(item.parent(), &Holder());
    ExpectNear(item.localPosition(), {0, 0.2f * static_cast<float>(i), 0});
    ExpectNear(item.localEulerAngles(), {0, 0, 0});
  }
}

TEST_F(PlayerTriggerControllerTest, AnItemCountsInTheListAtOnceAndInStackCountAfterItsSlide) {
  Load();
  Player().TriggerParent = &WoodEntry();
  Player().WoodStackControl();
  // The first tick runs within this frame.
  e_.Step();
  ASSERT_EQ(Player().StackList.size(), 1u);
  GameObject& item = *Player().StackList[0];
  EXPECT_TRUE(item.activeSelf());
  EXPECT_EQ(item.transform().parent(), &WoodEntry());
  EXPECT_EQ(Player().StackCount, 0);
  Frames(3);  // 0.05 s: still sliding out of the area
  EXPECT_EQ(Player().StackCount, 0);
  EXPECT_EQ(item.transform().parent(), &WoodEntry());
  // Seven frames after the tick, about 0.117 s, the 0.1 s slide is over.
  Frames(4);
  EXPECT_EQ(Player().StackCount, 1);
  EXPECT_EQ(item.transform().parent(), &Holder());
}

TEST_F(PlayerTriggerControllerTest, AStopRightAfterATickStillLandsThatTicksItem) {
  Load();
  Player().TriggerParent = &WoodEntry();
  Player().WoodStackControl();
  e_.Step();
  // Ends the repeating ticks but not the slide already under way. The 60 frames that follow would
  // hold several more ticks, so a list of one also proves the stop.
  Player().WoodStackStop();
  Frames(60);
  ASSERT_EQ(Player().StackList.size(), 1u);
  EXPECT_EQ(Player().StackCount, 1);
  EXPECT_EQ(Player().StackList[0]->transform().parent(), &Holder());
  ExpectNear(Player().StackList[0]->transform().localPosition(), {0, 0, 0});
}

TEST_F(PlayerTriggerControllerTest, RaisingTheCapacityOnAFullColumnLetsTheNextTickAdd) {
  Load();
  Player().TriggerParent = &WoodEntry();
  Player().WoodStackControl();
  // The label shows that a tick has already met the full column. The ticks go on, as nothing stops
  // them here.
  ASSERT_TRUE(RunUntil([&] { return LabelShown(); }));
  EXPECT_EQ(Player().StackList.size(), 4u);
  keys::Set(e_.prefs(), keys::kPlayerCapacity, 5);
  // 0.25 s is a little more than one 0.2 s interval, so the very next tick has to add the item.
  ASSERT_TRUE(RunUntil([&] { return Player().StackList.size() == 5u; }, 0.25));
  Frames(60);
  EXPECT_EQ(Player().StackList.size(), 5u);
  ExpectNear(Player().StackList[4]->transform().localPosition(), {0, 0.8f, 0});
}

// A stored capacity (here 2) wins over the default; iron and diamond take rows 1 and 2.
TEST_F(PlayerTriggerControllerTest, EachKindTakesItsPoolRow) {
  struct Case {
    void (PlayerTriggerController::*control)();
    const char* tag;
  };
  const Case cases[] = {{&PlayerTriggerController::WoodStackControl, "Wood"},
                        {&PlayerTriggerController::IronStackControl, "Iron"},
                        {&PlayerTriggerController::DiamondStackControl, "Diamond"}};
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kPlayerCapacity, 2); });
  for (const Case& c : cases) {
    // Emptied by hand for each kind. Otherwise the column would still hold 2 items, its capacity,
    // and the next kind could add nothing.
    Player().StackList.clear();
    Player().StackCount = 0;
    // The wood area serves all three kinds, so the tag checked below depends on the control method
    // and not on the area.
    Player().TriggerParent = &WoodEntry();
    (Player().*c.control)();
    Frames(60);
    // Without this the ticks of this kind would go on into the next pass and mix their items into
    // its column.
    Player().CancelInvoke();
    ASSERT_EQ(Player().StackList.size(), 2u) << c.tag;
    for (const auto& item : Player().StackList) EXPECT_EQ(item->tag, c.tag);
  }
}

// Three items onto a pile with no other children: top item first, at local z 1, 2, 3, each
// turned 90 degrees about X; the label goes at the first of these ticks.
TEST_F(PlayerTriggerControllerTest, UnloadsTopFirstOntoTheRowOfThePile) {
  Load([](engine::PrefStore& p) { keys::Set(p, keys::kPlayerCapacity, 3); });
  Player().TriggerParent = &WoodEntry();
  Player().WoodStackControl();
  // Waiting for the label ensures both a full column and a visible label, whose removal is checked
  // later.
  ASSERT_TRUE(RunUntil([&] { return LabelShown(); }));
  Player().WoodStackStop();
  Frames(40);
  // A copy, because unloading empties StackList and the order is still needed afterwards.
  const std::vector<engine::Ref<GameObject>> carried = Player().StackList;
  ASSERT_EQ(carried.size(), 3u);
  ASSERT_EQ(Player().StackCount, 3);

  engine::Transform& pile = EmptyPile();
  Player().TriggerParent = &pile;
  const int pulses = LightPulses();
  Player().WoodUnloadingControl();
  e_.Step();
  EXPECT_FALSE(LabelShown());
  EXPECT_EQ(Player().StackList.size(), 2u);
  Frames(60);

  EXPECT_TRUE(Player().StackList.empty());
  EXPECT_EQ(Player().StackCount, 0);
  EXPECT_EQ(Player().UnStackCount, 3);
  EXPECT_EQ(LightPulses() - pulses, 3);
  ASSERT_EQ(pile.childCount(), 3);
  for (int k = 0; k < 3; ++k) {
    // The top item is the last one taken: k = 0 is carried[2] at z 1, k = 2 is carried[0] at z 3.
    engine::Transform& item = carried[2 - k]->transform();
    EXPECT_EQ(pile.GetChild(k), &item);
    ExpectNear(item.localPosition(), {0, 0, static_cast<float>(k + 1)});
    ExpectNear(item.localEulerAngles(), {90, 0, 0}, 1e-3f);
  }
}

TEST_F(PlayerTriggerControllerTest, UnloadingAnEmptyColumnChangesNothingNotEvenTheLabel) {
  Load();
  // Shown by hand, so that an unloading tick that hid it would be noticed.
  Player().maxText->gameObject().SetActive(true);
  Player().TriggerParent = &EmptyPile();
  const int pulses = LightPulses();
  Player().WoodUnloadingControl();
  Frames(30);
  EXPECT_TRUE(LabelShown());
  EXPECT_EQ(Player().StackCount, 0);
  EXPECT_EQ(Player().UnStackCount, 0);
  EXPECT_EQ(LightPulses(), pulses);
  // The ticks repeat even with nothing to unload, until the stop.
  EXPECT_TRUE(Player().IsInvoking("WoodUnloadingStart"));
  Player().WoodUnloadingStop();
  EXPECT_FALSE(Player().IsInvoking("WoodUnloadingStart"));
}

// An item still sliding out of the area (or still jumping onto the back) when it is unloaded
// ends on the pile, and the counts stay true.
TEST_F(PlayerTriggerControllerTest, AnItemUnloadedMidwayEndsOnThePileAndIsCountedOnce) {
  struct Case {
    const char* name;
    int framesBeforeUnload;  // after the stacking tick
  };
  Load();
  // One frame is about 0.017 s into the 0.1 s slide, before the item counts. Twelve frames are 0.2
  // s, when it has been counted and is on its way to its place in the holder.
  for (const Case& c : {Case{"sliding", 1}, Case{"jumping onto the back", 12}}) {
    SCOPED_TRACE(c.name);
    engine::Transform& pile = EmptyPile();
    Player().TriggerParent = &WoodEntry();
    Player().WoodStackControl();
    e_.Step();
    Player().WoodStackStop();
    Frames(c.framesBeforeUnload);
    // Taken before the unloading, which removes the item from the list.
    GameObject& item = *Player().StackList.at(0);
    Player().TriggerParent = &pile;
    // Called directly, this runs a single unloading tick without starting the repetition.
    Player().WoodUnloadingStart();
    Frames(60);
    EXPECT_EQ(item.transform().parent(), &pile);
    ExpectNear(item.transform().localPosition(), {0, 0, 1});
    EXPECT_TRUE(Player().StackList.empty());
    // In the sliding case the item was not yet counted when it was unloaded, so 0 here rules out
    // both a count of -1 and a late count of 1.
    EXPECT_EQ(Player().StackCount, 0);
  }
}

TEST_F(PlayerTriggerControllerTest, AnEmptyPoolRowThatMayNotGrowMakesTheTickDoNothing) {
  Load();
  ObjectPooler& pool = *Player().WoodObjPooler;
  pool.itemsToPool[0].shouldExpand = false;
  // An active copy counts as taken, so row 0 has none left to give, and the line above keeps it
  // from growing.
  for (const auto& copy : *pool.GetAllPooledObjects(0)) copy->SetActive(true);
  Player().TriggerParent = &WoodEntry();
  const int pulses = LightPulses();
  Player().WoodStackControl();
  Frames(30);
  EXPECT_TRUE(Player().StackList.empty());
  EXPECT_EQ(Player().StackCount, 0);
  EXPECT_EQ(LightPulses(), pulses);
  EXPECT_FALSE(LabelShown());
}

TEST_F(PlayerTriggerControllerTest, TheLabelFloatsBesideTheCharacterAtAFixedHeight) {
  Load();
  Player().transform().SetPosition({-3, 0.5f, 4});
  e_.Step();
  // x is 2.7 more than the character's -3 and z is his own 4, while 5.28 is a height that does not
  // depend on his 0.5.
  ExpectNear(Player().maxText->position(), {-0.3f, 5.28f, 4}, 1e-3f);
}

TEST_F(PlayerTriggerControllerTest, ActivatesAsManyHelpersAsAreHired) {
  struct Case {
    int hired;
    std::vector<bool> active;
  };
  // Five hired is more than the three helpers in the scene and must simply activate them all.
  const Case cases[] = {{0, {false, false, false}},
                        {2, {true, true, false}},
                        {3, {true, true, true}},
                        {5, {true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hired);
    // A fresh engine for each case, since the hired count has to be in the store before the
    // scene's first frame.
    engine::Engine e;
    keys::Set(e.prefs(), keys::kHelperPiece, c.hired);
    e.SetSceneLoader(engine::SceneFileLoader(FORGELINE_SOURCE_DIR "/scenes/fixtures/carry.json"));
    e.LoadScene();
    // Switched off before the first frame, so if it is active afterwards the controller did it.
    e.FindObject("/Helpers/Helper0")->SetActive(false);
    e.Step();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(e.FindObject("/Helpers")->transform().GetChild(i)->gameObject().activeSelf(),
                c.active[i])
          << i;
  }
}

TEST_F(PlayerTriggerControllerTest, ASecondControllerDestroysItsOwnObject) {
  Load();
  PlayerTriggerController* first = &Player();
  GameObject& copy = e_.Instantiate(Object("/Player"));
  // The Ref turns empty when the object is destroyed, so it can be tested after the step, when the
  // plain reference may no longer be used.
  engine::Ref<GameObject> copyRef(&copy);
  e_.Step();
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(PlayerTriggerController::Instance(), first);
}

}  // namespace
}  // namespace game::test
