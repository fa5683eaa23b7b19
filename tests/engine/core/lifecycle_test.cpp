// Lifecycle order, destruction, timers and sequences, recorded call by call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Components append their label and the name of each callback to one shared list, and the tests
// compare that list with the exact expected order. Some callbacks run inside the call that causes
// them, such as SetActive, while others wait for Step. Clearing the list between phases shows
// which call produced which entries. The list is global, so the fixture empties it before each
// test.
std::vector<std::string> gCalls;

class Recorder : public Component {
 public:
  std::string label = "r";
  void Awake() override { gCalls.push_back(label + ".Awake"); }
  void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
  void Start() override { gCalls.push_back(label + ".Start"); }
  void Update() override { gCalls.push_back(label + ".Update"); }
  void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
  FL_COMPONENT(Recorder, Component, FL_FIELDS(label), FL_OPS())
};
FL_REGISTER_COMPONENT(Recorder)

// Adds while the object is inactive, so the label is set before Awake runs.
Recorder& AddRecorder(GameObject& o, std::string label) {
  bool active = o.activeSelf();
  o.SetActive(false);
  auto& r = o.AddComponent<Recorder>();
  r.label = std::move(label);
  // On an object that was active, this is where Awake and OnEnable run, already with the new
  // label.
  o.SetActive(active);
  return r;
}

class LifecycleTest : public testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
};
}  // namespace

TEST_F(LifecycleTest, SceneLoadRunsEveryAwakeBeforeAnyStart) {
  Engine e;
  e.SetSceneLoader([](Engine& en) {
    GameObject& a = en.CreateObject("a");
    a.AddComponent<Recorder>().label = "a";
    GameObject& b = en.CreateObject("b");
    b.AddComponent<Recorder>().label = "b";
  });
  e.LoadScene();
  // The labels are assigned after AddComponent returns and still appear in the Awake entries, so
  // waking waits until the loader has finished. No Start has run yet.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  gCalls.clear();
  e.Step();
  // Both Starts come before the first Update, so an Update can rely on what another component's
  // Start has set up.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  Engine e;
  GameObject& parent = e.CreateObject("p");
  parent.SetActive(false);
  GameObject& child = e.CreateObject("c", &parent.transform());
  // The child is active itself, but its parent is not, so restoring its flag inside AddRecorder
  // wakes nothing.
  AddRecorder(child, "c");
  e.Step();
  EXPECT_TRUE(gCalls.empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  // Activating the parent wakes the child within the call, before any Step.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  gCalls.clear();
  e.Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Start", "c.Update"}));
  gCalls.clear();
  parent.SetActive(false);
  e.Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
  Engine e;
  GameObject& o = e.CreateObject("o");
  Recorder& r = AddRecorder(o, "o");
  GameObject& child = e.CreateObject("child", &o.transform());
  Ref<Recorder> ref(r);
  Ref<GameObject> childRef(child);
  e.Step();
  gCalls.clear();
  e.Destroy(o);
  EXPECT_TRUE(ref);  // still resolves until the end of the frame
  e.Step();
  // The Step after Destroy runs no Update on the object, only its teardown, with OnDisable first.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"o.OnDisable", "o.OnDestroy"}));  // no Update
  EXPECT_FALSE(ref);
  // The child was never destroyed by name; it goes with its parent.
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(e.roots().empty());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateButKeepsStart) {
  Engine e;
  GameObject& o = e.CreateObject("o");
  Recorder& r = AddRecorder(o, "o");
  r.SetEnabled(false);
  e.Step();
  // AddRecorder woke the component before it was disabled, hence the OnEnable and OnDisable pair.
  // Start is held back rather than lost.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"o.Awake", "o.OnEnable", "o.OnDisable"}));
  gCalls.clear();
  r.SetEnabled(true);
  e.Step();
  // Start runs on the first frame in which the component is enabled, and Awake is not repeated.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"o.OnEnable", "o.Start", "o.Update"}));
}
