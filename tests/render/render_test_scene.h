// Scenes built in code for the renderer tests, and an offscreen GL fixture that renders them.
// The default scene: a camera 10 up and 10 back looking 45 degrees down at the origin, a light
// straight down whose colour plus the sky ambient is exactly white (so an unlit-looking top face
// shows its material colour), and a 30 x 30 floor.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "render/framebuffer.h"
#include "render/offscreen_context.h"
#include "render/scene_renderer.h"

namespace render::test {

inline constexpr int kWidth = 270;
inline constexpr int kHeight = 480;

inline engine::AssetRef<engine::Material> MakeMaterial(engine::Color color, float smoothness = 0) {
  auto m = std::make_shared<engine::Material>();
  m->name = "test";
  m->color = color;
  m->smoothness = smoothness;
  return engine::AssetRef<engine::Material>(m);
}

class TestScene {
 public:
  engine::Engine engine;
  engine::Input& input = engine.Get<engine::Input>();
  engine::GameObject* camera = nullptr;
  engine::GameObject* light = nullptr;
  engine::Canvas* canvas = nullptr;

  explicit TestScene(int width = kWidth, int height = kHeight) {
    input.SetScreenSize(width, height);
    engine.Get<engine::EventSystem>();
    camera = &engine.CreateObject("Camera");
    camera->transform().SetPosition({0, 10, -10});
    camera->transform().SetEulerAngles({45, 0, 0});
    engine::Camera& c = camera->AddComponent<engine::Camera>();
    c.backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    light = &engine.CreateObject("Light");
    light->transform().SetEulerAngles({90, 0, 0});
    light->AddComponent<engine::Light>().intensity = 0.5f;
  }

  engine::GameObject& AddMesh(const std::string& name, engine::MeshPrimitive mesh,
                              engine::Vec3 position, engine::Vec3 scale, engine::Color color,
                              engine::Transform* parent = nullptr) {
    engine::GameObject& o = engine.CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(scale);
    engine::MeshRenderer& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.materials = {MakeMaterial(color)};
    return o;
  }

  engine::GameObject& AddFloor(engine::Color color) {
    return AddMesh("Floor", engine::MeshPrimitive::Plane, {0, 0, 0}, {3, 1, 3}, color);
  }

  engine::Canvas& Overlay() {
    if (!canvas) canvas = &engine.CreateObject("Overlay").AddComponent<engine::Canvas>();
    return *canvas;
  }

  // An element centred at `centre` canvas units from the screen centre (reference 1080 x 1920).
  engine::GameObject& AddUi(const std::string& name, engine::Vec2 centre, engine::Vec2 size) {
    engine::GameObject& o = engine.CreateObject(name, &Overlay().transform());
    engine::RectTransform& r = o.AddComponent<engine::RectTransform>();
    r.SetAnchoredPosition(centre);
    r.SetSizeDelta(size);
    return o;
  }

  // Runs one frame so that creation handlers and the layout have run.
  void Settle() { engine.Step(); }
};

class OffscreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    context_ = OffscreenContext::Create(error).release();
    if (context_) renderer_ = SceneRenderer::Create({}, error).release();
    if (!renderer_) skipReason_ = error;
    // With the scene's light (0.5, straight down) a face pointing up is lit by exactly 1.
    if (renderer_) renderer_->SetAmbient({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f});
  }
  static void TearDownTestSuite() {
    delete renderer_;
    renderer_ = nullptr;
    delete context_;
    context_ = nullptr;
  }
  void SetUp() override {
    if (!renderer_) GTEST_SKIP() << "no offscreen GL here: " << skipReason_;
  }

  Image Render(TestScene& scene, int width = kWidth, int height = kHeight, int samples = 0) {
    Framebuffer target(width, height, samples);
    EXPECT_TRUE(target.complete());
    target.Bind();
    renderer_->Render(scene.engine, width, height);
    return target.ReadPixels();
  }

  static OffscreenContext* context_;
  static SceneRenderer* renderer_;
  static std::string skipReason_;
};

inline OffscreenContext* OffscreenTest::context_ = nullptr;
inline SceneRenderer* OffscreenTest::renderer_ = nullptr;
inline std::string OffscreenTest::skipReason_;

}  // namespace render::test
