// SceneCollector: reads the engine's scene into a DrawList: the camera and light, every mesh
// (with rig poses applied), blob shadows, sprites, particles, world-space canvases and the
// overlay canvases with the floating joystick. CPU only; the GL passes draw the result.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "render/draw_list.h"
#include "render/model_library.h"
#include "render/rig_pose.h"
#include "render/ui_collector.h"

namespace engine {
class ArmRig;
class Camera;
class Component;
class Engine;
class FloatingJoystick;
class Light;
class Transform;
class WalkRig;
}  // namespace engine

namespace render {

class EmojiAtlas;

class FontAtlas;

// Screen effects that the front end adds on top of the scene.
struct FrameEffects {
  float edgeFlash = 0;  // 0..1: the haptic cue's glow along the screen edges
};

class SceneCollector {
 public:
  explicit SceneCollector(const FontAtlas& font, const EmojiAtlas* emoji = nullptr)
      : ui_(font, emoji) {}

  // Fills `out` (cleared first) for a viewport of `viewport` pixels. Non-const engine: the UI
  // layout is brought up to date first (EventSystem::UpdateLayout, idempotent), so moves made
  // late in the frame show in this frame.
  void Collect(engine::Engine& engine, engine::Vec2 viewport, const FrameEffects& effects,
               DrawList& out);
  // Replaces the light's own ambient (linear light) from now on.
  void SetAmbient(engine::Vec3 sky, engine::Vec3 ground) {
    ambientSky_ = sky;
    ambientGround_ = ground;
    ambientFixed_ = true;
  }
  // With a shadow map (the renderer has one), lights with `shadows` cast through it and the
  // blobs go; without, every frame gets the blobs.
  void SetShadowMapping(bool on) { shadowMapping_ = on; }
  ModelLibrary& models() { return models_; }

 private:
  // A flat world thing, drawn after sorting: by order, then far to near.
  struct WorldItem {
    enum class Kind { Sprite, Canvas, Particles } kind;
    const engine::Component* component;
    engine::Mat4 world;
    int order;
    float depth;
  };
  // The drawn camera and light (the first active, enabled ones in creation order), the rigs
  // and the joysticks.
  struct Specials {
    const engine::Camera* camera = nullptr;
    const engine::Light* light = nullptr;
    std::vector<const engine::WalkRig*> walkRigs;
    std::vector<const engine::ArmRig*> armRigs;
    std::vector<const engine::FloatingJoystick*> joysticks;
  };
  void GatherSpecials(const engine::Engine& engine);
  void CollectCameraAndLight(engine::Vec2 viewport, DrawList& out);
  void Visit(const engine::Transform& t, const engine::Mat4& parentWorld, bool shadowed,
             DrawList& out);
  void AddRenderer(const engine::Renderer& r, const engine::Mat4& world, DrawList& out);
  void AddModel(const engine::Renderer& r, const ModelData& model, const engine::Mat4& world,
                DrawList& out);
  bool AddItemShadow(const engine::Renderer& r, const engine::Mat4& world, DrawList& out);
  void EmitWorldItems(DrawList& out);

  UiCollector ui_;
  ModelLibrary models_;
  bool shadowMapping_ = false;
  ModelPose pose_;
  ModelPose poseScratch_[2];
  double sceneSeconds_ = 0;
  // Per character: the last pose and what it followed, so that a change of clip blends over
  // kPoseFadeSeconds instead of jumping. Entries not drawn in a frame are dropped.
  struct PoseFade {
    std::string source;
    ModelPose from, last;
    double since = -1;  // scene seconds of the pose faded from; < 0: no fade
    double lastSeconds = 0;
    bool drawn = false;
  };
  // By the renderer's handle, not its address: a renderer made in the room of a destroyed one
  // starts without the old one's fade.
  struct HandleHash {
    size_t operator()(engine::HandleId id) const {
      return std::hash<uint64_t>()((static_cast<uint64_t>(id.generation) << 32) | id.slot);
    }
  };
  std::unordered_map<engine::HandleId, PoseFade, HandleHash> fades_;
  void FadePose(const engine::Renderer& r, std::string_view source, ModelPose& pose);
  std::vector<engine::Mat4> nodeWorld_;
  engine::Vec3 ambientSky_ = Lighting{}.ambientSky;
  engine::Vec3 ambientGround_ = Lighting{}.ambientGround;
  bool ambientFixed_ = false;
  PoseOverrides overrides_;
  std::vector<WorldItem> worldItems_;
  std::vector<MeshInstance> armParts_;
  Specials specials_;
};

// The blob under a character or item at `ground` (its feet on y = 0), `radius` metres.
void AddBlobShadow(engine::Vec3 ground, float radius, float opacity, QuadBatch& out);

}  // namespace render
