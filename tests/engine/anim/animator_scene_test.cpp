// Controllers and animators from scene files: the documented format loads and runs, and an
// event naming a missing operation refuses the scene at load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "animator_fixture.h"
#include "engine/scene/scene_loader.h"

using namespace engine;
using namespace anim_test;

namespace {

// The name is pasted between JSON quotes without escaping, so it must not hold a quote or a
// backslash.
std::string SceneWithEvent(const std::string& function) {
  return R"({
  "assets": { "controllers": [ {
    "name": "AreaAnim",
    "parameters": [ { "name": "onTrigger", "type": "Trigger" } ],
    "states": [ { "name": "Idle", "length": 1, "loop": true },
                { "name": "Open", "length": 0.5, "events": [ { "time": 0, "function": ")" +
         function + R"(" } ] } ],
    "transitions": [ { "fromAnyState": true, "to": "Open", "conditions": [ { "parameter": "onTrigger" } ] },
                     { "from": "Open", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] } ] },
  "objects": [ { "name": "Area", "components": [ { "type": "EventLog" },
                                                 { "type": "Animator", "controller": "AreaAnim" } ] } ]
})";
}

// The stream is closed before the path is returned, so the loader reads a complete file. Each test
// passes its own name and so does not overwrite the other's scene.
std::string WriteScene(const std::string& name, const std::string& text) {
  auto path = std::filesystem::path(testing::TempDir()) / name;
  std::ofstream(path) << text;
  return path.string();
}

}  // namespace

TEST(AnimatorSceneTest, DocumentedFormatLoadsAndRuns) {
  Engine e;
  e.SetSceneLoader(SceneFileLoader(WriteScene("anim_ok.json", SceneWithEvent("StackStart"))));
  ASSERT_NO_THROW(e.LoadScene());
  GameObject* area = e.FindObject("/Area");
  ASSERT_NE(area, nullptr);
  auto* animator = area->GetComponent<Animator>();
  // This Step plays frame 1 in Idle, so the trigger is taken in frame 2 and the event at time 0 is
  // logged as StackStart@2.
  e.Step();
  animator->SetTrigger("onTrigger");
  e.Step();
  EXPECT_EQ(animator->GetCurrentStateName(), "Open");
  EXPECT_EQ(area->GetComponent<EventLog>()->calls, (std::vector<std::string>{"StackStart@2"}));
  // Open lasts 0.5 s and leaves at exit time 1, its full length. The extra 0.1 s leaves room for
  // the advance that checks the transition.
  e.RunFor(0.6);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST(AnimatorSceneTest, EventNamingAMissingOperationRefusesTheScene) {
  Engine e;
  e.SetSceneLoader(SceneFileLoader(WriteScene("anim_bad.json", SceneWithEvent("StackStrat"))));
  // The exception is caught by hand because its text matters: it has to name the operation that
  // was not found.
  try {
    e.LoadScene();
    FAIL() << "the scene loaded";
  } catch (const SceneError& error) {
    EXPECT_NE(std::string(error.what()).find("StackStrat"), std::string::npos) << error.what();
  }
  // The refused scene must not leave its objects behind in the engine.
  EXPECT_EQ(e.FindObject("/Area"), nullptr);
}
