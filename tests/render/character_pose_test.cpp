// The worker's clips: every state and parameter the game fires reaches a pose of its own, and
// in a run the planted foot keeps pace with the ground while the legs move.
#include "render/character_pose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/walk_rig.h"
#include "engine/scene/scene_loader.h"
#include "render/font_atlas.h"
#include "render/gltf_reader.h"
#include "render/scene_collector.h"
#include "render_test_scene.h"

namespace render::test {
namespace {

using engine::Vec3;

// An absolute path from the build's source directory, so the tests find the model whatever
// directory they run from.
const std::string kWorkerFile = std::string(FORGELINE_SOURCE_DIR) + "/scenes/models/worker.gltf";

// Loads the font and the worker model once for the whole suite; the tests share them and only read
// them. `model_` serves for checking nodes, clips and bare poses, while the tests that draw load
// the file again through their collector.
class CharacterPoseTest : public testing::Test {
 protected:
  // `release()` hands both objects to the static raw pointers, which then own them until
  // TearDownTestSuite deletes them.
  static void SetUpTestSuite() {
    std::string error;
    font_ = FontAtlas::Load(kDefaultFontPath, error).release();
    model_ = ReadGltf(kWorkerFile, meshes_, error).release();
    ASSERT_TRUE(model_) << error;
  }
  static void TearDownTestSuite() {
    delete font_;
    delete model_;
  }
  // World positions of the model's nodes for a pose, with the model at the origin.
  static std::vector<Vec3> NodePositions(const ModelPose& pose) {
    std::vector<engine::Mat4> world(model_->nodes.size());
    std::vector<Vec3> out;
    for (size_t i = 0; i < model_->nodes.size(); ++i) {
      const int parent = model_->nodes[i].parent;
      world[i] =
          (parent >= 0 ? world[static_cast<size_t>(parent)] : engine::Mat4(1)) * pose[i].Matrix();
      out.push_back(Vec3(world[i][3]));
    }
    return out;
  }
  // Measures how far a limb's end travels between two poses, in metres. Comparing the node's own
  // origin would miss a turn about that origin: an elbow bent by 90 degrees stays put, while a
  // point 0.3 m below it moves about 0.42 m. An unknown node fails the test and returns 0.
  static float Moved(const ModelPose& a, const ModelPose& b, const char* node) {
    const int i = model_->FindNode(node);
    EXPECT_GE(i, 0) << node;
    if (i < 0) return 0;
    // The hand or foot below the node: a point 0.3 m down its local -Y.
    auto tip = [&](const ModelPose& pose) {
      std::vector<engine::Mat4> world(model_->nodes.size());
      // One forward pass up to node i is enough as long as parents come before their children in
      // the list, so that the parent's world matrix is ready. A root, with a negative parent,
      // starts from the identity.
      for (size_t k = 0; k <= static_cast<size_t>(i); ++k) {
        const int parent = model_->nodes[k].parent;
        world[k] =
            (parent >= 0 ? world[static_cast<size_t>(parent)] : engine::Mat4(1)) * pose[k].Matrix();
      }
      return Vec3(world[static_cast<size_t>(i)] * engine::Vec4(0, -0.3f, 0, 1));
    };
    return glm::length(tip(a) - tip(b));
  }

  // Static because gtest builds a new fixture object for each test, while these must outlive them
  // all.
  static FontAtlas* font_;
  static ModelData* model_;
  static MeshRegistry meshes_;
};

FontAtlas* CharacterPoseTest::font_ = nullptr;
ModelData* CharacterPoseTest::model_ = nullptr;
MeshRegistry CharacterPoseTest::meshes_;

TEST_F(CharacterPoseTest, TheWorkerHasEveryPartAndClipItIsDrivenWith) {
  for (const char* node : {"Head", "Torso", "ShoulderL", "ShoulderR", "ElbowL", "ElbowR", "HipL",
                           "HipR", "KneeL", "KneeR"})
    EXPECT_GE(model_->FindNode(node), 0) << node;
  for (const char* clip : {"Idle", "Walk", "Run", "Carry", "Charging", "KolCevirme", "Panel"})
    EXPECT_TRUE(model_->FindClip(clip)) << clip;
  EXPECT_NEAR(model_->boundsMin.y, 0, 0.02f) << "the soles stand on the object's origin";
  EXPECT_GT(model_->boundsMax.y, 1.8f) << "a worker about two metres tall with the hat";
}

#if FORGELINE_HAS_GAME
// The factory's worker animator: the parameters and states that the generators, the panel
// computers and the player controller fire lead to states with clips of their own.
TEST_F(CharacterPoseTest, TheFactorysAnimatorsReachAPoseForEverythingTheGameFires) {
  engine::Engine e;
  e.SetSceneLoader(
      engine::SceneFileLoader(std::string(FORGELINE_SOURCE_DIR) + "/scenes/factory.json"));
  e.LoadScene();
  e.Step();
  engine::GameObject* player = e.FindObject("/Player");
  ASSERT_TRUE(player);
  auto* animator = player->GetComponent<engine::Animator>();
  auto* walk = player->GetComponent<engine::WalkRig>();
  ASSERT_TRUE(animator && walk);
  CharacterDrivers drivers{animator, walk, 0};
  ModelPose pose, scratch[2];
  // Returns a copy, so the idle pose kept below is not overwritten when `pose` is filled again.
  auto poseNow = [&] {
    PoseCharacter(*model_, drivers, pose, scratch);
    return pose;
  };
  // Advances the animator alone, not the engine, so no game script runs between the cases and
  // changes the parameters they set.
  auto advance = [&](int frames) {
    for (int i = 0; i < frames; ++i) animator->Advance(1.0f / 60);
  };
  const ModelPose idle = poseNow();
  EXPECT_TRUE(animator->IsInState("Idle"));

  // `movedNode` is the joint whose limb must differ from idle; null means that only the state's
  // name is checked.
  struct Case {
    const char* what;
    std::function<void()> fire;
    const char* state;
    const char* movedNode;
  };
  // The cases are one continuous story and their order matters. The end of the tap, for instance,
  // returns to "Charging" only because the first case left "chargingarea" set.
  const Case cases[] = {
      {"a generator places the player", [&] { animator->SetBool("chargingarea", true); },
       "Charging", "ElbowL"},
      {"a tap at the generator", [&] { animator->Play("KolCevirme", 0, 0); }, "KolCevirme",
       "ElbowR"},
      {"the tap ends while placed", [&] { advance(60); }, "Charging", "ElbowL"},
      {"the player walks out", [&] { animator->SetBool("chargingarea", false); }, "Idle", nullptr},
      {"a panel computer places the player", [&] { animator->SetBool("a", true); }, "Panel",
       "ElbowL"},
      {"the panel fills up",
       [&] {
         animator->SetTrigger("exitPanelArea");
         animator->SetBool("a", false);
       },
       "Idle", nullptr},
      {"the joystick pushes", [&] { animator->SetFloat("MovementBlend", 0.8f); }, "Walk", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fire();
    // Two more frames for the transition to be taken. The case that waits out the tap has 62
    // frames in all, a little over a second.
    advance(2);
    EXPECT_EQ(animator->GetCurrentStateName(), c.state);
    if (!c.movedNode) continue;
    EXPECT_TRUE(model_->FindClip(c.state)) << "a clip for " << c.state;
    // If the elbow alone turned, 0.1 m at the tip would take a bend of about 19 degrees.
    EXPECT_GT(Moved(poseNow(), idle, c.movedNode), 0.1f) << "the pose differs visibly from idle";
  }
  // "exitPanelArea" always comes with "a" cleared, which ends the panel pose; the trigger itself
  // stays for the game's own checks, as it did before there was a pose.
  EXPECT_TRUE(animator->IsTriggerSet("exitPanelArea"));

  // Helpers: their Idle and Run bools pick the locomotion states.
  engine::GameObject* helper = e.FindObject("/Helpers/Helper0");
  ASSERT_TRUE(helper);
  helper->SetActive(true);
  e.Step();
  auto* helperAnimator = helper->GetComponent<engine::Animator>();
  ASSERT_TRUE(helperAnimator && helper->GetComponent<engine::WalkRig>());
  for (bool idleNow : {true, false}) {
    helperAnimator->SetBool("Idle", idleNow);
    helperAnimator->SetBool("Run", !idleNow);
    helperAnimator->Advance(0.1f);
    EXPECT_TRUE(IsLocomotionState(helperAnimator->GetCurrentStateName()))
        << helperAnimator->GetCurrentStateName();
  }
}

// Entering the charging pose blends over a few frames instead of jumping there.
TEST_F(CharacterPoseTest, AChangeOfClipBlendsInsteadOfJumping) {
  engine::Engine e;
  e.SetSceneLoader(
      engine::SceneFileLoader(std::string(FORGELINE_SOURCE_DIR) + "/scenes/factory.json"));
  e.LoadScene();
  e.Step();
  auto* animator = e.FindObject("/Player")->GetComponent<engine::Animator>();
  SceneCollector collector(*font_);
  DrawList list;
  std::string error;
  // Mesh ids must come from the collector's own models to match its draw list; those in `model_`
  // were issued by the fixture's separate registry.
  const ModelData* drawn = collector.models().Load(kWorkerFile, error);
  ASSERT_TRUE(drawn) << error;
  const MeshId forearm =
      drawn->nodes[static_cast<size_t>(drawn->FindNode("ElbowL"))].parts.at(0).mesh;
  // Draws the current frame and follows a point 0.27 m down the forearm, taking the first instance
  // that has its mesh.
  auto hand = [&] {
    collector.Collect(e, {kWidth, kHeight}, {}, list);
    for (const MeshInstance& m : list.opaque)
      if (m.mesh == forearm) return Vec3(m.model * engine::Vec4(0, -0.27f, 0, 1));
    ADD_FAILURE() << "no forearm drawn";
    return Vec3(0);
  };
  // Drawn before the parameter changes, so the collector has an idle pose to blend from.
  const Vec3 idle = hand();
  animator->SetBool("chargingarea", true);
  e.Step();
  ASSERT_TRUE(animator->IsInState("Charging"));
  const Vec3 first = hand();
  for (int i = 0; i < 12; ++i) e.Step();
  const Vec3 settled = hand();
  // The full travel is the yardstick for the first frame: if the hand moves 0.5 m in all, it must
  // have moved by more than 0 but less than 0.3 m after one step. Without a real movement that
  // ratio would mean nothing, hence the assertion first.
  const float whole = glm::length(settled - idle);
  ASSERT_GT(whole, 0.1f) << "the charging pose moves the hand";
  EXPECT_GT(glm::length(first - idle), 0.0f) << "the blend starts at once";
  EXPECT_LT(glm::length(first - idle), whole * 0.6f) << "the first frame is only part of the way";
}
#endif

// A code-built runner: 8 m/s along +Z (the player's speed at full push), drawn every frame.
TEST_F(CharacterPoseTest, ThePlantedFootKeepsPaceWithTheGroundWhileTheLegsMove) {
  // The runner has no animator and nothing tells the rig its speed; the stride has to follow from
  // the change of position alone.
  TestScene scene;
  auto model = std::make_shared<engine::Model>();
  model->name = "Worker";
  model->file = kWorkerFile;
  engine::GameObject& runner = scene.engine.CreateObject("Runner");
  engine::WalkRig& rig = runner.AddComponent<engine::WalkRig>();
  rig.strideLength = 2;
  rig.fullSpeed = 8;
  engine::GameObject& figure = scene.engine.CreateObject("Model", &runner.transform());
  auto& renderer = figure.AddComponent<engine::MeshRenderer>();
  renderer.model = engine::AssetRef<engine::Model>(model);
  scene.Settle();
  SceneCollector collector(*font_);
  DrawList list;
  std::string error;
  const ModelData* drawn = collector.models().Load(kWorkerFile, error);
  ASSERT_TRUE(drawn) << error;
  // The boots are part of the knee nodes' meshes: their soles 0.5 m below the knees.
  const MeshId knees[2] = {
      drawn->nodes[static_cast<size_t>(drawn->FindNode("KneeL"))].parts.at(0).mesh,
      drawn->nodes[static_cast<size_t>(drawn->FindNode("KneeR"))].parts.at(0).mesh};
  // Looks up the boots knee by knee, not in draw order, so index 0 is the left sole and 1 the
  // right in every frame. The caller's check for two entries catches a missing or doubled boot.
  auto soles = [&] {
    collector.Collect(scene.engine, {kWidth, kHeight}, {}, list);
    std::vector<Vec3> out;
    for (MeshId knee : knees)
      for (const MeshInstance& m : list.opaque)
        if (m.mesh == knee) out.push_back(Vec3(m.model * engine::Vec4(0, -0.5f, 0.05f, 1)));
    return out;
  };
  // About 0.133 m a frame; the 90 frames cover 12 m, of which the last 60 are measured.
  const float step = 8.0f / 60;
  float slip = 0, travelled = 0, legMotion = 0;
  std::vector<Vec3> last;
  for (int frame = 0; frame < 90; ++frame) {
    runner.transform().SetPosition(runner.transform().position() + Vec3(0, 0, step));
    scene.engine.Step();
    const std::vector<Vec3> now = soles();
    ASSERT_EQ(now.size(), 2u) << "two boots";
    if (frame >= 30 && last.size() == 2) {  // the speed has settled
      // The lower sole counts as the planted one.
      const size_t planted = now[0].y < now[1].y ? 0 : 1;
      // Frames where the feet swap roles are left out, as the new planted foot was still swinging
      // in the frame before.
      if ((last[0].y < last[1].y ? 0u : 1u) == planted) {
        // Measured in world space: a perfectly planted foot adds 0 here while the body adds 0.133
        // m to `travelled`. Legs frozen to the body would give a ratio of 1.
        slip += std::abs(now[planted].z - last[planted].z);
        travelled += step;
      }
      const float body = runner.transform().position().z;
      // The left foot relative to the body, which stood one step further back in the last frame.
      // While planted without slipping, the foot moves 0.133 m backwards against the body each
      // frame.
      legMotion += std::abs((now[0].z - body) - (last[0].z - (body - step)));
    }
    last = now;
  }
  // Keeps the ratio below from dividing by zero or passing on too few planted frames.
  ASSERT_GT(travelled, 1.0f);
  EXPECT_LT(slip / travelled, 0.15f)
      << "the planted foot slides " << slip << " m over " << travelled << " m";
  EXPECT_GT(legMotion, 1.0f) << "the feet move against the body";
  EXPECT_NEAR(std::min(last[0].y, last[1].y), 0, 0.06f) << "the planted sole is on the floor";
}

}  // namespace
}  // namespace render::test
