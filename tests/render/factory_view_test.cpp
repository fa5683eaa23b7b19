// The level's camera keeps the worker in view: after walks to each edge of the floor his body
// stays inside the window with a margin at a portrait, a wide and an ultra-wide size, projected
// as the renderer draws; and where the window is narrow enough the view stops at the walls. The
// open upgrade panel leaves him in view too, and closes up where set 2 is not bought.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_service.h"
#include "engine/input/input.h"
#include "engine/media/arm_rig.h"
#include "engine/media/camera.h"
#include "engine/ui/rect_transform.h"
#include "render/camera_view.h"
#include "tests/game/factory/factory_scene.h"

namespace render {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr Vec2 kSizes[] = {{540, 960}, {1920, 1080}, {2560, 1080}};
constexpr float kMargin = 0.1f;   // share of the window the worker keeps from every edge
constexpr float kWallOuter = 25;  // the walls' outer faces, x = -25 and 25

struct Walk {
  const char* name;
  Vec2 push;     // joystick
  double until;  // seconds
};
// From the start (0, 0, 0): straight to the side walls and the front wall, and up the aisle
// and on into both back corners.
const Walk kWalks[] = {
    {"left", {-1, 0}, 6},
    {"right", {1, 0}, 6},
    {"front", {0, -1}, 5},
    {"back", {0, 1}, 7},
    {"back left", {-0.7071f, 0.7071f}, 9},
    {"back right", {0.7071f, 0.7071f}, 9},
    {"front left", {-0.7071f, -0.7071f}, 6},
};

std::unique_ptr<game::test::FactoryRun> WalkTo(const Walk& walk) {
  auto run = std::make_unique<game::test::FactoryRun>();
  run->UseScriptText("at 1.0 tap 540 960\nat 1.6 joystick " + std::to_string(walk.push.x) + " " +
                     std::to_string(walk.push.y) + "\n");
  run->RunUntil(1.6 + walk.until);
  return run;
}

CameraView ViewOf(game::test::FactoryRun& run, Vec2 size) {
  const auto& camera = run.ComponentOf<engine::Camera>("/Main Camera");
  return CameraView::Of(camera, size.x / size.y);
}

// The ground point at the middle of the view (where its centre line meets y = 0).
Vec3 CentreOnGround(const CameraView& view) {
  const Vec3 forward = view.rotation * Vec3(0, 0, 1);
  return view.position + forward * (view.position.y / -forward.y);
}

class FactoryViewTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::AudioService::SetOutput(engine::AudioOutput::Off);
    game::test::QuietLog();
  }
};

TEST_F(FactoryViewTest, TheWorkerStaysInsideTheWindowAtEveryEdgeOfTheFloor) {
  for (const Walk& walk : kWalks) {
    const auto run = WalkTo(walk);
    const Vec3 at = run->Object("/Player").transform().position();
    EXPECT_GT(glm::length(Vec2(at.x, at.z)), 12.0f) << walk.name << ": the walk got nowhere";
    for (Vec2 size : kSizes) {
      const CameraView view = ViewOf(*run, size);
      for (float height : {0.0f, 1.0f, 2.0f}) {  // feet, body, hat
        const Vec3 s = view.WorldToScreen(at + Vec3(0, height, 0), size);
        const std::string where = std::string(walk.name) + " at " + std::to_string(int(size.x)) +
                                  "x" + std::to_string(int(size.y)) + ", worker at (" +
                                  std::to_string(at.x) + ", " + std::to_string(at.z) + ")";
        EXPECT_GT(s.z, 0) << where;
        EXPECT_GE(s.x, size.x * kMargin) << where;
        EXPECT_LE(s.x, size.x * (1 - kMargin)) << where;
        EXPECT_GE(s.y, size.y * kMargin) << where;
        EXPECT_LE(s.y, size.y * (1 - kMargin)) << where;
      }
    }
  }
}

// In portrait the view is narrower than the floor: standing in the middle shows no yard past the
// walls on the view's centre line, and at a side wall the view stops there, so the worker walks
// out of the middle towards the edge instead of the yard coming into view.
TEST_F(FactoryViewTest, APortraitViewStopsAtTheWalls) {
  constexpr Vec2 portrait{540, 960};
  {
    game::test::FactoryRun run;
    run.RunUntil(1);
    const CameraView view = ViewOf(run, portrait);
    const Vec3 centre = CentreOnGround(view);
    EXPECT_LE(view.WorldToScreen({-kWallOuter, 0, centre.z}, portrait).x, 0);
    EXPECT_GE(view.WorldToScreen({kWallOuter, 0, centre.z}, portrait).x, portrait.x);
  }
  for (const Walk& walk : {kWalks[0], kWalks[1]}) {
    const auto run = WalkTo(walk);
    const Vec3 at = run->Object("/Player").transform().position();
    const CameraView view = ViewOf(*run, portrait);
    const float x = view.WorldToScreen(at + Vec3(0, 1, 0), portrait).x / portrait.x;
    EXPECT_GT(std::abs(x - 0.5f), 0.25f) << walk.name << ": the view followed him to the wall";
    const Vec3 centre = CentreOnGround(view);
    const float wall = walk.push.x < 0 ? -kWallOuter : kWallOuter;
    const float wallX = view.WorldToScreen({wall, 0, centre.z}, portrait).x;
    EXPECT_GT(walk.push.x < 0 ? -wallX : wallX - portrait.x, -0.1f * portrait.x)
        << walk.name << ": the yard past the wall fills more than a tenth of the window";
  }
}

// The worker's box on screen: feet to hat, a shoulder's width either side.
engine::Rect WorkerOnScreen(const engine::Camera& camera, Vec3 at, Vec2 size) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (Vec3 corner : {Vec3(-0.4f, 0, 0), Vec3(0.4f, 0, 0), Vec3(-0.4f, 2, 0), Vec3(0.4f, 2, 0)}) {
    const Vec2 s(camera.WorldToScreenPoint(at + corner, size));
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo, hi - lo};
}

// Standing in the upgrade zone with the panel open, the worker is not behind the panel: it takes
// the lower part of a portrait window and the side of a landscape one. Until set 2 is bought the
// panel has no gap where set 2's row would be; once it is, the rows below make room for it.
TEST_F(FactoryViewTest, TheOpenUpgradePanelLeavesTheWorkerInViewAndClosesUpAroundSet2) {
  game::test::FactoryRun run;
  run.UseScriptText("at 1.0 tap 540 960\nat 1.6 joystick 0 0.9\n");  // the zone's hold stops him
  run.RunUntil(4);
  const std::string panel = "/UpgradeCanvas/Upgrades/Panel";
  ASSERT_TRUE(run.Object(panel).activeSelf());
  const auto& camera = run.ComponentOf<engine::Camera>("/Main Camera");
  const Vec3 at = run.Object("/Player").transform().position();
  auto screenRect = [&](const std::string& path) {
    return run.ComponentOf<engine::RectTransform>(path).ScreenRect();
  };
  auto expectWorkerClear = [&](const char* panelState) {
    for (Vec2 size : {Vec2(540, 960), Vec2(1080, 1920), Vec2(1920, 1080), Vec2(2560, 1080)}) {
      run.engine().Get<engine::Input>().SetScreenSize(int(size.x), int(size.y));
      run.Step();
      const engine::Rect worker = WorkerOnScreen(camera, at, size), box = screenRect(panel);
      const bool apart = worker.max().x < box.min.x || box.max().x < worker.min.x ||
                         worker.max().y < box.min.y || box.max().y < worker.min.y;
      EXPECT_TRUE(apart) << "the " << panelState << " panel covers the worker at " << size.x << "x"
                         << size.y;
    }
  };
  expectWorkerClear("closed-up");
  run.engine().Get<engine::Input>().SetScreenSize(1080, 1920);
  run.Step();
  const std::string set1 = panel + "/Set1/";
  const float rowGap = screenRect(set1 + "Battery").min.y - screenRect(set1 + "Capacity").max().y;
  EXPECT_LT(rowGap, 40) << "no empty room for set 2 while it is not bought";
  const float shortHeight = screenRect(panel).size.y;
  run.Object(panel + "/Set2").SetActive(true);  // what buying set 2 does
  run.Step();
  const engine::Rect set2 = screenRect(panel + "/Set2/Battery");
  EXPECT_GT(screenRect(set1 + "Battery").min.y, set2.max().y);
  EXPECT_GT(set2.min.y, screenRect(set1 + "Capacity").max().y);
  EXPECT_GT(screenRect(panel).size.y, shortHeight + 150);
  EXPECT_TRUE(run.Object(panel + "/Set2/Set2Label").activeInHierarchy());
  // Opened up for set 2, the taller panel still keeps clear of him.
  expectWorkerClear("opened-up");
}

// A welding arm at rest stands up: its hand waits high above the shoulder with the arm nearly
// straight, rather than folded so far that its elbow lies out flat over the floor beside it.
TEST_F(FactoryViewTest, EveryWeldingArmRestsUpright) {
  game::test::FactoryRun run;
  run.RunUntil(0.5);
  for (const char* set : {"/Set1", "/Set2"})
    for (const char* arm : {"/Line/WeldArm1", "/Line/WeldArm2", "/Line/WeldArm3"}) {
      const std::string path = std::string(set) + arm;
      const auto& rig = run.ComponentOf<engine::ArmRig>(path);
      ASSERT_TRUE(rig.target) << path;
      const Vec3 shoulder = rig.transform().TransformPoint(rig.shoulderOffset);
      const Vec3 reach = rig.target->position() - shoulder;
      EXPECT_GT(glm::length(reach), 0.8f * (rig.upperLength + rig.lowerLength))
          << path << ": folded at rest";
      EXPECT_GT(reach.y, 0.9f * glm::length(reach)) << path << ": leaning at rest";
    }
}

}  // namespace
}  // namespace render
