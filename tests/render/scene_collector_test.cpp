// What the scene walk hands to the GL passes, checked without a GPU: which objects draw, the
// order of blended things, blob shadows, rig poses, overlay geometry and the camera and light.
#include "render/scene_collector.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/block_pool.h"
#include "engine/media/arm_rig.h"
#include "engine/media/sprite_renderer.h"
#include "engine/media/walk_rig.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "render/font_atlas.h"
#include "render_test_scene.h"

namespace render::test {
namespace {

using engine::MeshPrimitive;
using engine::Vec2;
using engine::Vec3;

// Runs the collector over small scenes built in code and checks the draw list it fills. The font
// is loaded once for the suite, while each test gets its own collector and list, since a collector
// carries settings and fades from one call to the next. A test builds its scene, settles it for a
// frame so that creation and layout have run, then collects. Later edits to a scene are often
// collected again directly, without another engine step.
class SceneCollectorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // The static raw pointer takes ownership from the loader's smart pointer, so TearDownTestSuite
    // has to delete it. A null result makes SetUp skip each test before a collector is built on
    // the missing font.
    font_ = FontAtlas::Load(kDefaultFontPath, error).release();
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  void SetUp() override {
    if (!font_) GTEST_SKIP() << "no font";
    collector_ = std::make_unique<SceneCollector>(*font_);
  }

  // The result refers to list_, which the next call refills. Copy out any value that has to
  // outlive a second Collect, as the rig tests do with their positions.
  const DrawList& Collect(TestScene& scene, FrameEffects effects = {}) {
    collector_->Collect(scene.engine, {kWidth, kHeight}, effects, list_);
    return list_;
  }

  // Matrices are column-major, so column 3 holds the world translation.
  static Vec3 Position(const MeshInstance& m) { return Vec3(m.model[3]); }

  static FontAtlas* font_;
  std::unique_ptr<SceneCollector> collector_;
  DrawList list_;
};

FontAtlas* SceneCollectorTest::font_ = nullptr;

TEST_F(SceneCollectorTest, CameraAndLightComeFromTheScene) {
  TestScene scene;
  scene.Settle();
  const DrawList& l = Collect(scene);
  ASSERT_TRUE(l.hasCamera);
  EXPECT_NEAR(l.camera.position.y, 10, 1e-4f);
  EXPECT_NEAR(l.camera.aspect, static_cast<float>(kWidth) / kHeight, 1e-5f);
  EXPECT_NEAR(l.clearColor.b, 0.3f, 1e-6f);
  // The light shines down, so the way to it is up.
  EXPECT_NEAR(l.lighting.towardsLight.y, 1, 1e-4f);
  // The scene's light has intensity 0.5, and the collected colour already includes it.
  EXPECT_NEAR(l.lighting.lightColor.x, 0.5f, 1e-5f);
}

TEST_F(SceneCollectorTest, WithoutACameraOnlyTheOverlayDraws) {
  TestScene scene;
  scene.camera->GetComponent<engine::Camera>()->SetEnabled(false);
  scene.AddMesh("Box", MeshPrimitive::Box, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
  scene.AddUi("Panel", {0, 0}, {100, 100}).AddComponent<engine::Image>();
  scene.Settle();
  const DrawList& l = Collect(scene);
  EXPECT_FALSE(l.hasCamera);
  // The box is active and enabled, yet it is left out because there is no view to draw it from.
  // The panel is placed in screen pixels and needs no camera.
  EXPECT_TRUE(l.opaque.empty());
  EXPECT_EQ(l.overlay.quadCount(), 1u);
}

TEST_F(SceneCollectorTest, OnlyActiveEnabledRenderersDraw) {
  TestScene scene;
  scene.AddMesh("On", MeshPrimitive::Box, {1, 0, 0}, {1, 1, 1}, {1, 0, 0, 1});
  scene.AddMesh("Off", MeshPrimitive::Box, {2, 0, 0}, {1, 1, 1}, {1, 0, 0, 1}).SetActive(false);
  scene.AddMesh("Disabled", MeshPrimitive::Box, {3, 0, 0}, {1, 1, 1}, {1, 0, 0, 1})
      .GetComponent<engine::MeshRenderer>()
      ->SetEnabled(false);
  // Zero alpha drops the mesh altogether: it must reach neither the opaque nor the transparent
  // list. The differing x positions tell which box survived.
  scene.AddMesh("Invisible", MeshPrimitive::Box, {4, 0, 0}, {1, 1, 1}, {1, 0, 0, 0});
  scene.Settle();
  const DrawList& l = Collect(scene);
  ASSERT_EQ(l.opaque.size(), 1u);
  EXPECT_EQ(Position(l.opaque[0]).x, 1);
  EXPECT_TRUE(l.transparent.empty());
}

TEST_F(SceneCollectorTest, ChildrenDrawAtTheirWorldPlace) {
  TestScene scene;
  engine::GameObject& parent = scene.engine.CreateObject("Parent");
  parent.transform().SetPosition({5, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  scene.AddMesh("Child", MeshPrimitive::Sphere, {0, 0, 1}, {1, 1, 1}, {1, 1, 1, 1},
                &parent.transform());
  scene.Settle();
  const DrawList& l = Collect(scene);
  ASSERT_EQ(l.opaque.size(), 1u);
  const engine::Mat4 expected = parent.transform().GetChild(0)->localToWorldMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(l.opaque[0].model[c][r], expected[c][r], 1e-5f);
  // The parent's scale doubles the child's offset of 1 and its yaw turns that towards +X, so x is
  // 5 + 2 * 1 = 7.
  EXPECT_NEAR(Position(l.opaque[0]).x, 7, 1e-4f) << "yaw 90 turns local +Z to world +X";
}

TEST_F(SceneCollectorTest, BlendedMeshesAreSortedFarToNear) {
  TestScene scene;
  // Alpha 0.5 sends the boxes to the transparent list, and they are created out of depth order so
  // that creation order cannot pass for sorting. The camera stands at z -10 looking towards +Z,
  // which makes z 8 the farthest and z -3 the nearest.
  for (float z : {2.0f, 8.0f, -3.0f, 5.0f})
    scene.AddMesh("Glass", MeshPrimitive::Box, {0, 0, z}, {1, 1, 1}, {1, 1, 1, 0.5f});
  scene.Settle();
  const DrawList& l = Collect(scene);
  ASSERT_EQ(l.transparent.size(), 4u);
  for (size_t i = 1; i < l.transparent.size(); ++i)
    EXPECT_GE(l.transparent[i - 1].depth, l.transparent[i].depth);
  EXPECT_EQ(Position(l.transparent.front()).z, 8);
  EXPECT_EQ(Position(l.transparent.back()).z, -3);
}

TEST_F(SceneCollectorTest, ItemsCastBlobsButFloorsAndHighThingsDoNot) {
  TestScene scene;
  scene.AddFloor({0.5f, 0.5f, 0.5f, 1});
  scene.AddMesh("Wall", MeshPrimitive::Box, {0, 1, 5}, {6, 2, 0.3f}, {1, 1, 1, 1});
  scene.AddMesh("Item", MeshPrimitive::Box, {1, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, {1, 1, 1, 1});
  scene.AddMesh("High", MeshPrimitive::Box, {2, 4, 0}, {0.4f, 0.4f, 0.4f}, {1, 1, 1, 1});
  engine::GameObject& stack =
      scene.AddMesh("Stack", MeshPrimitive::Box, {-1, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, {1, 1, 1, 1});
  // The child's offset is scaled by its parent, so it sits at y 0.2 + 0.4 * 1 = 0.6, well below
  // the High box. It is small enough to be an item itself; being part of the stack is what denies
  // it a blob of its own.
  scene.AddMesh("OnTop", MeshPrimitive::Box, {0, 1, 0}, {1, 1, 1}, {1, 1, 1, 1},
                &stack.transform());
  scene.AddMesh("NoShadow", MeshPrimitive::Box, {3, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, {1, 1, 1, 1})
      .GetComponent<engine::MeshRenderer>()
      ->castShadow = false;
  scene.Settle();
  const DrawList& l = Collect(scene);
  // The item and the stack's base; the stacked child shares its parent's blob.
  ASSERT_EQ(l.shadows.quadCount(), 2u);
  const auto& v = l.shadows.vertices();
  // Each blob has four vertices, with corners 0 and 2 opposite each other, so their mean is the
  // centre. The second blob starts at vertex 4, and the blobs follow creation order: the item,
  // then the stack.
  const float x0 = (v[0].position.x + v[2].position.x) / 2,
              x1 = (v[4].position.x + v[6].position.x) / 2;
  EXPECT_NEAR(x0, 1, 1e-4f);
  EXPECT_NEAR(x1, -1, 1e-4f);
  EXPECT_NEAR(v[0].position.y, 0.015f, 1e-4f) << "on the ground, not at the item's height";

  scene.light->GetComponent<engine::Light>()->shadows = false;
  EXPECT_EQ(Collect(scene).shadows.quadCount(), 2u) << "a light without shadows keeps the blobs";
  // This setting stays on the collector for the calls that follow. Blobs disappear only when
  // mapping is on and the light casts shadows too, so the steps here change one condition at a
  // time.
  collector_->SetShadowMapping(true);
  EXPECT_EQ(Collect(scene).shadows.quadCount(), 2u)
      << "nor does the map replace them for such a light";
  scene.light->GetComponent<engine::Light>()->shadows = true;
  EXPECT_TRUE(Collect(scene).shadows.empty()) << "the shadow map replaces the blobs";
}

TEST_F(SceneCollectorTest, WalkRigSwingsLimbsWhileMoving) {
  TestScene scene;
  engine::GameObject& walker = scene.engine.CreateObject("Walker");
  engine::GameObject& leg = scene.engine.CreateObject("Leg", &walker.transform());
  // The leg's origin is the hip, 0.7 above the walker, and the foot's centre hangs 0.35 below it.
  // Any swing therefore has to keep the foot 0.35 from that point.
  leg.transform().SetLocalPosition({0, 0.7f, 0});
  scene.AddMesh("Foot", MeshPrimitive::Capsule, {0, -0.35f, 0}, {0.2f, 0.35f, 0.2f}, {1, 1, 1, 1},
                &leg.transform());
  engine::WalkRig& rig = walker.AddComponent<engine::WalkRig>();
  rig.leftLimbs = {&leg.transform()};
  scene.Settle();
  // This Collect also fills list_, from which the standing position is read on the next line.
  ASSERT_EQ(Collect(scene).shadows.quadCount(), 1u) << "one blob for the whole character";
  const Vec3 standing = Position(list_.opaque[0]);
  EXPECT_NEAR(standing.z, 0, 1e-5f) << "no swing while standing";

  // Walk along +Z at 3 m/s for a while; stop at a quarter stride so the swing is at its peak.
  for (int i = 0; i < 30; ++i) {
    // Each step moves the walker 0.05, which at 60 steps a second is the 3 m/s expected of the
    // rig's speed. The rig gets no speed from the test; it has to follow from the movement.
    walker.transform().SetPosition(walker.transform().position() + Vec3(0, 0, 3.0f / 60));
    scene.engine.Step();
  }
  EXPECT_NEAR(rig.speed(), 3, 0.1f);
  EXPECT_GT(rig.phase(), 0);
  // Taking away the walker's own position removes the 1.5 units travelled, leaving just the foot's
  // offset within the character.
  const Vec3 walking = Position(Collect(scene).opaque[0]) - walker.transform().position();
  const float swing = WalkPoseOf(rig).swingDegrees;
  EXPECT_GT(std::abs(swing), 1);
  EXPECT_GT(std::abs(walking.z), 0.005f) << "the foot swings forwards or backwards";
  EXPECT_NEAR(glm::length(walking - Vec3(0, 0.7f, 0)), 0.35f, 1e-4f) << "about the hip";
  // A quaternion with w at 1 is no rotation. The swing goes into the collected matrices only, so
  // game code reading the leg still finds its rest pose.
  EXPECT_NEAR(leg.transform().localRotation().w, 1, 1e-6f) << "the engine's transform is untouched";
}

TEST_F(SceneCollectorTest, ArmRigReachesItsTarget) {
  TestScene scene;
  engine::GameObject& arm = scene.engine.CreateObject("Arm");
  engine::GameObject& target = scene.engine.CreateObject("RigTarget", &arm.transform());
  target.transform().SetLocalPosition({1, 1, 1});
  engine::ArmRig& rig = arm.AddComponent<engine::ArmRig>();
  rig.target = &target.transform();
  // The shoulder is at (0, 1, 0) and the target at (1, 1, 1), about 1.414 apart. Two segments of
  // length 1 can span that only with a bend, which puts the elbow 0.707 above the midpoint, near
  // (0.5, 1.707, 0.5).
  rig.shoulderOffset = {0, 1, 0};
  rig.upperLength = 1;
  rig.lowerLength = 1;
  scene.Settle();
  const DrawList& l = Collect(scene);
  // Upper and lower segments, two joints and the hand.
  ASSERT_EQ(l.opaque.size(), 5u);
  EXPECT_NEAR(glm::length(Position(l.opaque[4]) - Vec3(1, 1, 1)), 0, 1e-4f)
      << "the hand sits on the target";
  EXPECT_NEAR(glm::length(Position(l.opaque[2]) - Vec3(0, 1, 0)), 0, 1e-4f) << "the shoulder joint";
  // Copied by value because the second Collect below overwrites the list that l refers to.
  const Vec3 elbow = Position(l.opaque[3]);
  EXPECT_NEAR(glm::length(elbow - Vec3(0, 1, 0)), 1, 1e-4f);
  EXPECT_GT(elbow.y, 1) << "bends towards the hint (+Y)";

  // With bones, the bones are posed instead and nothing extra is drawn.
  engine::GameObject& upper = scene.engine.CreateObject("Upper", &arm.transform());
  // The box is centred half a unit along the bone's +Z. With an upper length of 1, its centre
  // lands midway between shoulder and elbow once the bone points at the elbow.
  scene.AddMesh("UpperMesh", MeshPrimitive::Box, {0, 0, 0.5f}, {0.1f, 0.1f, 1}, {1, 0, 0, 1},
                &upper.transform());
  // Setting this one bone is enough to replace all five built-in pieces; the lower bone stays
  // unset.
  rig.upperBone = &upper.transform();
  const DrawList& posed = Collect(scene);
  ASSERT_EQ(posed.opaque.size(), 1u);
  const Vec3 mid = Position(posed.opaque[0]);
  EXPECT_NEAR(glm::length(mid - (Vec3(0, 1, 0) + elbow) * 0.5f), 0, 1e-4f)
      << "the bone runs shoulder to elbow";
}

TEST_F(SceneCollectorTest, OverlayImagesScaleFromTheReferenceResolution) {
  TestScene scene;  // 270 x 480: a quarter of the 1080 x 1920 reference
  auto& image = scene.AddUi("Panel", {100, -200}, {400, 80}).AddComponent<engine::Image>();
  image.color = {1, 0, 0, 1};
  image.fillAmount = 0.3f;
  scene.Settle();
  const QuadBatch& overlay = Collect(scene).overlay;
  ASSERT_EQ(overlay.quadCount(), 1u);
  const auto& v = overlay.vertices();
  // Canvas units shrink to a quarter: the offset (100, -200) becomes (25, -50) pixels, and the 400
  // x 80 size gives half extents of 50 and 10. Y grows upwards, so the negative offset lowers the
  // centre.
  const Vec2 centre(kWidth / 2.0f + 25, kHeight / 2.0f - 50);
  EXPECT_NEAR(v[0].position.x, centre.x - 50, 1e-3f);
  EXPECT_NEAR(v[0].position.y, centre.y - 10, 1e-3f);
  EXPECT_NEAR(v[2].position.x, centre.x + 50, 1e-3f);
  EXPECT_NEAR(v[2].position.y, centre.y + 10, 1e-3f);
  // The quad keeps its full width at a fill of 0.3; the amount travels in the vertex instead of
  // trimming the corners.
  EXPECT_EQ(v[0].fill, engine::Vec4(1, 0.3f, 0, 1)) << "horizontal from the left";

  image.fillAmount = 0;
  EXPECT_TRUE(Collect(scene).overlay.empty()) << "an empty fill draws nothing";
}

TEST_F(SceneCollectorTest, PressedAndDisabledButtonsTintTheirImage) {
  TestScene scene;
  engine::GameObject& o = scene.AddUi("Button", {0, 0}, {200, 100});
  o.AddComponent<engine::Image>().color = {1, 1, 1, 1};
  auto& button = o.AddComponent<engine::Button>();
  scene.Settle();
  EXPECT_EQ(Collect(scene).overlay.vertices()[0].color, engine::Vec4(1, 1, 1, 1));
  // The pointer lands on the screen centre, where the button sits. Input is only queued here, so
  // the press shows after the next Step.
  scene.input.QueuePointer(0, {kWidth / 2.0f, kHeight / 2.0f}, true);
  scene.engine.Step();
  ASSERT_TRUE(button.isPressed());
  EXPECT_LT(Collect(scene).overlay.vertices()[0].color.r, 0.9f);
  // Release comes before disabling, so the last check sees the disabled tint alone and not a
  // pressed one.
  scene.input.QueuePointer(0, {kWidth / 2.0f, kHeight / 2.0f}, false);
  scene.engine.Step();
  button.interactable = false;
  EXPECT_LT(Collect(scene).overlay.vertices()[0].color.a, 0.6f);
}

TEST_F(SceneCollectorTest, TextIsLaidOutInItsRectAndReusedWhileUnchanged) {
  TestScene scene;
  auto& text = scene.AddUi("Label", {0, 0}, {800, 200}).AddComponent<engine::Text>();
  text.text = "Level 7";
  text.fontSize = 100;
  scene.Settle();
  const size_t glyphs = Collect(scene).overlay.quadCount();
  // The space in "Level 7" has no ink and gets no quad, leaving 6 of 7 characters. "Level 10"
  // likewise gives 7 of 8.
  EXPECT_EQ(glyphs, 6u) << "one quad per inked character";
  for (const QuadVertex& v : list_.overlay.vertices()) {
    // The rect is 800 canvas units wide, a quarter of that in pixels, hence 100 on either side of
    // the centre.
    EXPECT_GE(v.position.x, kWidth / 2.0f - 100);
    EXPECT_LE(v.position.x, kWidth / 2.0f + 100);
    EXPECT_EQ(v.shape.x, static_cast<float>(QuadShape::Glyph));
  }
  text.text = "Level 10";
  EXPECT_EQ(Collect(scene).overlay.quadCount(), 7u) << "a changed text is laid out again";
}

TEST_F(SceneCollectorTest, WorldSpaceLabelsAndSpritesDrawInTheWorld) {
  TestScene scene;
  // Built inactive so that the canvas wakes as a world-space one (as a scene file builds it).
  engine::GameObject& label = scene.engine.CreateObject("Label");
  label.SetActive(false);
  label.transform().SetPosition({2, 0.02f, 0});
  label.transform().SetEulerAngles({90, 0, 0});
  // At this scale the 300 unit rect is 3 world units wide, so glyphs lie within 1.5 of x 2, and
  // the tolerance of 1.6 below allows just over that. The 90 degree pitch lays them flat at y
  // 0.02.
  label.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  label.AddComponent<engine::RectTransform>().SetSizeDelta({300, 100});
  label.AddComponent<engine::Canvas>().renderMode = engine::RenderMode::WorldSpace;
  engine::GameObject& price = scene.engine.CreateObject("Price", &label.transform());
  price.AddComponent<engine::RectTransform>().SetSizeDelta({300, 100});
  auto& t = price.AddComponent<engine::Text>();
  t.text = "1000";
  t.fontSize = 60;
  label.SetActive(true);
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->shape = engine::SpriteShape::Circle;
  engine::GameObject& emoji = scene.engine.CreateObject("Emoji");
  emoji.transform().SetPosition({-2, 2, 0});
  emoji.AddComponent<engine::SpriteRenderer>().sprite = engine::AssetRef<engine::Sprite>(sprite);
  scene.Settle();
  const DrawList& l = Collect(scene);
  EXPECT_TRUE(l.overlay.empty());
  ASSERT_EQ(l.world.quadCount(), 5u) << "four glyphs and the sprite";
  // The loop takes the first corner of each of the first four quads, so it relies on the label's
  // glyphs coming before the sprite.
  for (size_t q = 0; q < 4; ++q) {
    const QuadVertex& v = l.world.vertices()[q * 4];
    EXPECT_NEAR(v.position.y, 0.02f, 1e-4f) << "the label lies on the floor";
    EXPECT_NEAR(v.position.x, 2, 1.6f);
  }
  bool sawEllipse = false;
  for (const QuadVertex& v : l.world.vertices())
    sawEllipse |= v.shape.x == static_cast<float>(QuadShape::Ellipse);
  EXPECT_TRUE(sawEllipse);
}

TEST_F(SceneCollectorTest, EdgeFlashCoversTheScreen) {
  TestScene scene;
  scene.Settle();
  FrameEffects effects;
  effects.edgeFlash = 0.5f;
  const QuadBatch& overlay = Collect(scene, effects).overlay;
  ASSERT_EQ(overlay.quadCount(), 1u);
  // Corner 2 is the far one, so the quad reaches the full screen size in pixels. The scene has no
  // interface of its own, which leaves the glow as the only overlay quad.
  EXPECT_EQ(overlay.vertices()[2].position, Vec3(kWidth, kHeight, 0));
  EXPECT_EQ(overlay.vertices()[0].shape.x, static_cast<float>(QuadShape::EdgeGlow));
}

// A character's clip fade is kept by its renderer's handle. The engine hands a destroyed
// object's storage to the next one of its size, so a character made right after another was
// destroyed often sits at the same addresses: it must start without the old one's fade and draw
// exactly as a collector that never saw the old one draws it.
TEST_F(SceneCollectorTest, ACharacterMadeInADestroyedOnesStorageStartsWithoutItsFade) {
  engine::Engine e;
  e.Get<engine::Input>().SetScreenSize(kWidth, kHeight);
  e.SetSceneLoader(engine::SceneFileLoader(std::string(FORGELINE_SOURCE_DIR) +
                                           "/scenes/fixtures/character_reuse.json"));
  e.LoadScene();
  const engine::GameObject& design = *e.FindObject("/Worker");
  auto make = [&] {
    engine::GameObject& w = e.Instantiate(design);
    w.SetActive(true);
    return &w;
  };
  engine::GameObject* first = make();
  // Kept purely to compare addresses later. It dangles once the first character is destroyed and
  // must not be dereferenced.
  const engine::Renderer* firstRenderer = first->GetComponentInChildren<engine::Renderer>();
  first->GetComponent<engine::Animator>()->SetBool("chargingarea", true);
  for (int i = 0; i < 30; ++i) {  // into the charging pose, its fade from idle over
    e.Step();
    // Collecting on every step matters, because the fade lives in the collector: it has to watch
    // the first character change pose to have anything to carry over.
    collector_->Collect(e, {kWidth, kHeight}, {}, list_);
  }
  ASSERT_TRUE(first->GetComponent<engine::Animator>()->IsInState("Charging"));
  e.Destroy(*first);
  // The destroy is carried through before the second character is made, so its storage can be
  // handed out again. The collector is not run in between and never sees a frame without a
  // character there.
  e.Step();

  engine::GameObject* second = make();
  const engine::Renderer* secondRenderer = second->GetComponentInChildren<engine::Renderer>();
  // Without the same address the final comparison would pass and prove nothing. A build that does
  // not reuse storage skips; one that should reuse it fails.
  if (secondRenderer != firstRenderer) {
    if (!engine::detail::kReuseFreedStorage) GTEST_SKIP() << "freed storage is not reused here";
    FAIL() << "the new character's renderer took other storage; the case needs the old one's";
  }
  e.Step();
  ASSERT_TRUE(second->GetComponent<engine::Animator>()->IsInState("Idle"));
  collector_->Collect(e, {kWidth, kHeight}, {}, list_);
  const DrawList& seen = list_;
  // The control: a collector with no history, run on the same engine state with no step in
  // between, so any difference comes from what the old collector remembered.
  SceneCollector fresh(*font_);
  DrawList unseen;
  fresh.Collect(e, {kWidth, kHeight}, {}, unseen);
  std::vector<engine::Mat4> parts, freshParts;
  // Every part of the worker carries its renderer as source, which picks its matrices out of the
  // whole scene in draw order.
  for (const MeshInstance& m : seen.opaque)
    if (m.source == secondRenderer) parts.push_back(m.model);
  for (const MeshInstance& m : unseen.opaque)
    if (m.source == secondRenderer) freshParts.push_back(m.model);
  // Guards the comparison below, since two empty lists would also be equal.
  ASSERT_GT(freshParts.size(), 5u) << "the worker's parts are drawn";
  EXPECT_EQ(parts, freshParts) << "the idle pose, not a blend from the old one's charging pose";
}

}  // namespace
}  // namespace render::test
