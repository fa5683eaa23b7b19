// The engine's live lists: only live components are walked, in wake order (stages) or creation
// order (by type), through activation, disabling and destruction during and between passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/component_list.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {
std::vector<std::string> gUpdates;

class Ticker : public Component {
 public:
  std::string label = "t";
  std::function<void()> onUpdate;  // runs before the call is recorded
  void Update() override {
    if (onUpdate) onUpdate();
    gUpdates.push_back(label);
  }
  FL_COMPONENT(Ticker, Component, FL_FIELDS(label), FL_OPS())
};
FL_REGISTER_COMPONENT(Ticker)

class LiveListsTest : public testing::Test {
 protected:
  void SetUp() override { gUpdates.clear(); }
  Ticker& Add(const std::string& label, Transform* parent = nullptr) {
    GameObject& o = e.CreateObject(label, parent);
    o.SetActive(false);
    Ticker& t = o.AddComponent<Ticker>();
    t.label = label;
    o.SetActive(true);
    return t;
  }
  std::vector<std::string> Frame() {
    gUpdates.clear();
    e.Step();
    return gUpdates;
  }
  size_t LiveTickers() const { return e.LiveComponentsOfType(Ticker::StaticType()).size(); }
  Engine e;
};

using Labels = std::vector<std::string>;
}  // namespace

TEST_F(LiveListsTest, ComponentsComeBackInWakeOrderAfterDeactivationOrDisabling) {
  Ticker& a = Add("a");
  Ticker& b = Add("b");
  Add("c", &b.transform());
  Add("d");
  EXPECT_EQ(Frame(), (Labels{"a", "b", "c", "d"}));
  EXPECT_EQ(LiveTickers(), 4u);

  b.gameObject().SetActive(false);  // takes its child along
  a.SetEnabled(false);
  EXPECT_EQ(LiveTickers(), 1u);
  EXPECT_EQ(Frame(), (Labels{"d"}));

  b.gameObject().SetActive(true);
  a.SetEnabled(true);
  EXPECT_EQ(Frame(), (Labels{"a", "b", "c", "d"}));
  EXPECT_EQ(LiveTickers(), 4u);
  // The list by type is in creation order and holds what the stage walks.
  std::vector<std::string> byType;
  for (Component* t : e.LiveComponentsOfType(Ticker::StaticType()))
    byType.push_back(static_cast<Ticker*>(t)->label);
  EXPECT_EQ(byType, (Labels{"a", "b", "c", "d"}));
}

TEST_F(LiveListsTest, ChangesDuringAPassFollowTheCursor) {
  Ticker& a = Add("a");
  Ticker& b = Add("b");
  Ticker& c = Add("c");
  GameObject& late = e.CreateObject("late");
  late.SetActive(false);
  late.AddComponent<Ticker>().label = "late";  // not woken: it wakes during the pass
  Frame();
  c.SetEnabled(false);
  Frame();

  // a re-enables c (woken before the pass, behind the cursor): it runs in this pass; a disables
  // b (ahead): it does not; a wakes `late`: it starts and runs next frame.
  a.onUpdate = [&] {
    c.SetEnabled(true);
    b.SetEnabled(false);
    late.SetActive(true);
  };
  EXPECT_EQ(Frame(), (Labels{"a", "c"}));
  a.onUpdate = nullptr;
  EXPECT_EQ(Frame(), (Labels{"a", "c", "late"}));

  // c (ahead of the cursor) disables a (passed) and re-enables b (passed): b waits a frame.
  c.onUpdate = [&] {
    a.SetEnabled(false);
    b.SetEnabled(true);
  };
  EXPECT_EQ(Frame(), (Labels{"a", "c", "late"}));
  c.onUpdate = nullptr;
  EXPECT_EQ(Frame(), (Labels{"b", "c", "late"}));
}

TEST_F(LiveListsTest, DestroyedComponentsLeaveEveryList) {
  Ticker& a = Add("a");
  Ticker& b = Add("b");
  Ticker& c = Add("c");
  Frame();
  // Freed at once while the stage walks: the walk skips it.
  a.onUpdate = [&] { e.DestroyImmediate(b.gameObject()); };
  EXPECT_EQ(Frame(), (Labels{"a", "c"}));
  a.onUpdate = nullptr;
  e.Destroy(c.gameObject());
  EXPECT_EQ(Frame(), (Labels{"a"}));
  EXPECT_EQ(LiveTickers(), 1u);
  size_t all = 0;
  for (Component* comp : e.allComponents()) {
    ASSERT_NE(comp, nullptr);
    ++all;
  }
  EXPECT_EQ(all, 2u);  // a's transform and ticker
}

TEST_F(LiveListsTest, ALongChurnKeepsTheOrderAndOnlyTheLiveOnes) {
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 200; ++i) tickers.push_back(&Add(std::to_string(i)));
  Frame();
  // Every third one destroyed, every other one deactivated and half of those back again.
  for (int i = 0; i < 200; ++i) {
    if (i % 3 == 0)
      e.Destroy(tickers[i]->gameObject());
    else if (i % 2 == 0)
      tickers[i]->gameObject().SetActive(false);
  }
  Frame();
  for (int i = 0; i < 200; i += 4)
    if (i % 3 != 0) tickers[i]->gameObject().SetActive(true);
  Labels expected;
  for (int i = 0; i < 200; ++i)
    if (i % 3 != 0 && (i % 2 != 0 || i % 4 == 0)) expected.push_back(std::to_string(i));
  EXPECT_EQ(Frame(), expected);
  EXPECT_EQ(LiveTickers(), expected.size());
}

TEST(ComponentListTest, AWalkSeesJoinsBehindItsCursorOnceAndNoneInFront) {
  Ticker parts[8];
  const auto key = [&](const Component& c) {
    return static_cast<uint64_t>(10 * (&static_cast<const Ticker&>(c) - parts));
  };
  struct Case {
    const char* name;
    std::vector<int> joinAtTwo;   // joined while the walk is at entry 2
    std::vector<int> leaveAtTwo;  // left then
    std::vector<int> visited;
  };
  const std::vector<Case> cases = {
      {"joins in front", {0, 1}, {}, {2, 4, 6}},
      {"joins behind", {3, 5, 7}, {}, {2, 3, 4, 5, 6, 7}},
      {"both", {1, 5}, {}, {2, 4, 5, 6}},
      {"leaves behind", {}, {4}, {2, 6}},
      {"leaves and comes back", {4}, {4}, {2, 4, 6}},
      {"leaves itself", {}, {2}, {2, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComponentList list;
    for (int i : {2, 4, 6}) list.Insert(key(parts[i]), &parts[i]);
    std::vector<int> visited;
    list.Walk([&](Component& comp) {
      const int i = static_cast<int>(key(comp) / 10);
      visited.push_back(i);
      if (i != 2) return;
      for (int l : c.leaveAtTwo) list.Remove(key(parts[l]));
      for (int j : c.joinAtTwo) list.Insert(key(parts[j]), &parts[j]);
    });
    EXPECT_EQ(visited, c.visited);
    std::vector<int> after;
    for (Component* comp : list) after.push_back(static_cast<int>(key(*comp) / 10));
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
    EXPECT_EQ(after.size(), list.size());
  }
}

TEST(ComponentListTest, LeavingKeepsTheRestInOrderAcrossCompactions) {
  std::vector<Ticker> parts(100);
  ComponentList list;
  for (size_t i = 0; i < parts.size(); ++i) list.Insert(i, &parts[i]);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i % 5 != 0) list.Remove(i);
    list.MaybeCompact();
  }
  list.Remove(1000);  // never there
  std::vector<Component*> left(list.begin(), list.end());
  ASSERT_EQ(left.size(), 20u);
  for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(left[i], &parts[5 * i]);
  EXPECT_EQ(list.front(), &parts[0]);
  list.Insert(3, &parts[3]);  // back at its place
  EXPECT_EQ(*std::next(list.begin()), &parts[3]);
}
