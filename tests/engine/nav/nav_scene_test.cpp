// Physics and navigation from a scene file: a helper steered by a marker walks around a marked
// machine into a trigger area; bad values in a scene are refused with the field named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_loader.h"

using namespace engine;

namespace {

// Loads scenes through SceneFileLoader and checks both outcomes. The first test steps a fixture
// scene for ten seconds, in which HelperSteer feeds its agent a target each frame and AreaTally
// records what enters the area. The second writes one small bad scene per row of a table to a
// temporary file and expects the load to throw. Both helper components are registered at namespace
// scope, so a scene file can name them by type.
const std::string kFixtures = std::string(FORGELINE_SOURCE_DIR) + "/tests/engine/nav/fixtures/";

// Destination from a marker every frame, as the helper worker does.
class HelperSteer : public Component {
 public:
  Ref<Transform> target;
  void Update() override { GetComponent<NavMeshAgent>()->SetDestination(target->position()); }
  FL_COMPONENT(HelperSteer, Component, FL_FIELDS(target), FL_OPS())
};
FL_REGISTER_COMPONENT(HelperSteer)

class AreaTally : public Component {
 public:
  // Counts entries, not presence, so a helper that jittered in and out at the border would show up
  // as more than 1.
  int enters = 0;
  std::string lastTag;
  void OnTriggerEnter(Collider& other) override {
    ++enters;
    lastTag = other.tag();
  }
  FL_COMPONENT(AreaTally, Component, FL_FIELDS(enters, lastTag), FL_OPS())
};
FL_REGISTER_COMPONENT(AreaTally)

TEST(NavSceneTest, HelperFromSceneFileWalksAroundMachineIntoArea) {
  Engine e;
  e.SetSceneLoader(SceneFileLoader(kFixtures + "helper_yard.json"));
  e.LoadScene();
  ASSERT_TRUE(e.Get<Navigation>().hasNavMesh());  // baked at load
  AreaTally& area = *e.FindObject("/WoodArea")->GetComponent<AreaTally>();
  Transform& helper = e.FindObject("/Helper")->transform();
  float widest = 0;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    e.Step();
    // Keeps the largest sideways distance of the whole walk, because the final position alone
    // could not tell a detour from a straight line through the machine.
    widest = std::max(widest, std::abs(helper.position().z));
  }
  EXPECT_GT(widest, 6.0f);  // round the end of the machine
  EXPECT_EQ(area.enters, 1);
  EXPECT_EQ(area.lastTag, "Helper");
  EXPECT_LE(glm::length(helper.position() - Vec3(8, 0, 0)), 0.35f);
}

struct BadValue {
  const char* name;
  const char* component;
  const char* message;
};

// Each row expects the error to name component and field. The two cell rows give one message
// because the rule compares size with cellSize: 0.01 is positive but too thin, and a cell of 200
// outgrows the floor.
const BadValue kBadValues[] = {
    {"capsule_direction", R"({"type":"CapsuleCollider","direction":3})",
     "CapsuleCollider.direction"},
    {"box_size", R"({"type":"BoxCollider","size":[1,-1,1]})", "BoxCollider.size"},
    {"rigidbody_mass", R"({"type":"Rigidbody","mass":0})", "Rigidbody.mass"},
    {"surface_size", R"({"type":"NavMeshSurface","size":[0,10]})", "NavMeshSurface.size"},
    {"surface_thinner_than_a_cell", R"({"type":"NavMeshSurface","size":[10,0.01]})",
     "NavMeshSurface.size must be at least 3 cells"},
    {"cell_larger_than_the_floor", R"({"type":"NavMeshSurface","cellSize":200})",
     "NavMeshSurface.size must be at least 3 cells"},
    {"agent_radius", R"({"type":"NavMeshAgent","radius":0})", "NavMeshAgent.radius"},
};

TEST(NavSceneTest, BadPhysicsAndNavigationValuesAreRefused) {
  for (const BadValue& c : kBadValues) {
    SCOPED_TRACE(c.name);
    // The inner braces matter: the temporary stream closes, and so flushes, before the loader
    // opens the file.
    const auto path =
        std::filesystem::temp_directory_path() / (std::string("forgeline_bad_") + c.name + ".json");
    { std::ofstream(path) << R"({"objects":[{"name":"A","components":[)" << c.component << "]}]}"; }
    Engine e;
    e.SetSceneLoader(SceneFileLoader(path.string()));
    try {
      e.LoadScene();
      // A non-fatal failure, so the file is still removed and the next rows still run.
      ADD_FAILURE() << "loaded a bad file";
    } catch (const SceneError& err) {
      EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
    }
    std::filesystem::remove(path);
    // A refused scene must leave no root object behind in the engine.
    EXPECT_TRUE(e.roots().empty());
  }
}

}  // namespace
