// The scene walk: one depth-first pass from the roots computes every world matrix (with rig
// overrides) and gathers what each active, enabled component draws.
#include "render/scene_collector.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/media/arm_rig.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite_renderer.h"
#include "engine/media/walk_rig.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/floating_joystick.h"
#include "render/character_pose.h"
#include "render/frustum.h"

namespace render {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

// Turns one engine scene into the lists of a DrawList. Collect is the entry: it resolves the
// camera, light and rigs, lets the rigs fill the pose overrides, then has Visit walk the active
// objects. Visit sends meshes and blob shadows straight to the output but holds sprites, world
// canvases and particles back in worldItems_, to be sorted and emitted after the walk. Overlay UI
// comes last. The order matters, since Visit reads the overrides, the camera position and the
// shadow-map flag that the earlier steps set.
const engine::Color kDefaultMeshColor{0.7f, 0.7f, 0.7f, 1};
constexpr float kShadowLift = 0.015f;          // metres above the ground, against z-fighting
// Compared with the blob's radius, which is 1.15 times the larger horizontal half extent, so
// casting stops once that half extent passes about 0.87 m.
constexpr float kMaxItemShadow = 1.0f;         // items wider than this (floors, walls) cast none
constexpr float kShadowFadeHeight = 1.5f;      // an item this high above the ground casts none
// Measured after scaling: an upright cube scaled to 0.08 in Y has a half height of 0.04 and casts
// none, while a cylinder with the same scale has 0.08 and casts.
constexpr float kMinCasterHalfHeight = 0.05f;  // metres: flatter built-in meshes cast no map shadow
constexpr double kPoseFadeSeconds = 0.15;      // a character's change of clip blends over this

Vec3 Translation(const Mat4& m) {
  return Vec3(m[3]);
}

// sRGB-encoded colour to linear light (gamma 2.2, as the mesh shader decodes).
Vec3 Linear(const engine::Color& c) {
  return glm::pow(Vec3(c.r, c.g, c.b), Vec3(2.2f));
}

Mat4 LocalMatrix(const engine::Transform& t) {
  return glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(Mat4(1), t.localScale());
}

// The local box around what a renderer draws: a built-in mesh (half height 1 along Y for the
// cylinder and capsule, 0.5 otherwise) or its model's rest bounds.
struct LocalBox {
  Vec3 centre{0, 0, 0};
  Vec3 half{0.5f, 0.5f, 0.5f};
};

LocalBox BoxOf(engine::MeshPrimitive mesh) {
  const bool tall =
      mesh == engine::MeshPrimitive::Cylinder || mesh == engine::MeshPrimitive::Capsule;
  return {{0, 0, 0}, {0.5f, tall ? 1.0f : 0.5f, 0.5f}};
}

// Only the 3x3 part of the matrix goes in, so the result is a size without a position; callers
// that need the box's centre transform it themselves.
Vec3 WorldHalfExtents(const LocalBox& box, const Mat4& m) {
  return BoxHalfExtents(engine::Mat3(m), box.half);
}

void ApplyMaterial(const engine::Material* material, MeshInstance& m) {
  m.color = material ? material->color : kDefaultMeshColor;
  if (material) {
    m.emission = {material->emission.r, material->emission.g, material->emission.b};
    m.smoothness = material->smoothness;
  }
}

}  // namespace

// Adds a level square of side 2 * radius just above the ground height. A radius or opacity of zero
// or less adds nothing, so a walk rig with shadowRadius 0 gets no blob.
void AddBlobShadow(Vec3 ground, float radius, float opacity, QuadBatch& out) {
  if (radius <= 0 || opacity <= 0) return;
  const float y = ground.y + kShadowLift;
  const std::array<Vec3, 4> corners = {
      Vec3(ground.x - radius, y, ground.z - radius), Vec3(ground.x - radius, y, ground.z + radius),
      Vec3(ground.x + radius, y, ground.z + radius), Vec3(ground.x + radius, y, ground.z - radius)};
  QuadStyle style;
  style.color = {0.05f, 0.05f, 0.08f, opacity};
  style.shape = QuadShape::SoftDisc;
  out.Add(corners, {2 * radius, 2 * radius}, style);
}

namespace {
// The engine's live components of exactly type T, in creation order.
template <class T, class Fn>
void ForEachLiveOf(const engine::Engine& engine, Fn&& fn) {
  // The exact type comparison leaves subclasses out, and components already marked for destruction
  // are passed over.
  for (const engine::Component* c : engine.LiveComponentsOfType(T::StaticType()))
    if (&c->type() == &T::StaticType() && !c->destroyPending()) fn(static_cast<const T*>(c));
}
}  // namespace

void SceneCollector::GatherSpecials(const engine::Engine& engine) {
  specials_.camera = nullptr;
  specials_.light = nullptr;
  specials_.walkRigs.clear();  // cleared, not replaced: the lists keep their room
  specials_.armRigs.clear();
  specials_.joysticks.clear();
  // The engine keeps these lists live, so that a scene full of inactive objects costs no walk.
  ForEachLiveOf<engine::Camera>(engine, [this](const engine::Camera* c) {
    // Later cameras are ignored, so creation order decides which one is drawn; lights follow the
    // same rule.
    if (!specials_.camera) specials_.camera = c;
  });
  ForEachLiveOf<engine::Light>(engine, [this](const engine::Light* l) {
    if (!specials_.light) specials_.light = l;
  });
  ForEachLiveOf<engine::WalkRig>(
      engine, [this](const engine::WalkRig* r) { specials_.walkRigs.push_back(r); });
  ForEachLiveOf<engine::ArmRig>(
      engine, [this](const engine::ArmRig* r) { specials_.armRigs.push_back(r); });
  ForEachLiveOf<engine::FloatingJoystick>(
      engine, [this](const engine::FloatingJoystick* j) { specials_.joysticks.push_back(j); });
}

// Without a camera the whole world part is skipped, including the sweep of fades_, and only
// overlay canvases, joysticks and the edge flash are produced.
void SceneCollector::Collect(engine::Engine& engine, Vec2 viewport, const FrameEffects& effects,
                             DrawList& out) {
  out.Clear();
  overrides_.Clear();
  sceneSeconds_ = engine.time().frameTime;
  worldItems_.clear();
  if (auto* events = engine.Find<engine::EventSystem>()) events->UpdateLayout();
  GatherSpecials(engine);
  CollectCameraAndLight(viewport, out);

  if (out.hasCamera) {
    // Rigs must be posed before the walk, because Visit looks up each transform's override as it
    // reaches it.
    for (const engine::WalkRig* rig : specials_.walkRigs) PoseWalkRig(*rig, overrides_);
    armParts_.clear();
    for (const engine::ArmRig* rig : specials_.armRigs) PoseArmRig(*rig, overrides_, armParts_);
    // Arm parts are already in world space, so they join the mesh lists directly instead of
    // passing through Visit.
    for (MeshInstance& part : armParts_)
      (part.color.a < 1 ? out.transparent : out.opaque).push_back(part);

    for (const engine::GameObject* root : engine.roots())
      Visit(root->transform(), Mat4(1), false, out);

    const Vec3 eye = out.camera.position;
    // Blending needs the far meshes first. Distance is taken to the origin of each model matrix,
    // and the stable sort keeps meshes of equal depth in the order they were gathered.
    for (MeshInstance& m : out.transparent) m.depth = glm::length(Translation(m.model) - eye);
    std::stable_sort(
        out.transparent.begin(), out.transparent.end(),
        [](const MeshInstance& a, const MeshInstance& b) { return a.depth > b.depth; });
    EmitWorldItems(out);
    // Characters not drawn this frame (gone, hidden) forget their fade.
    for (auto it = fades_.begin(); it != fades_.end();) {
      // FadePose sets the flag during the walk; survivors have it reset here for the next frame.
      // erase returns the next iterator, so only the other branch advances.
      if (!it->second.drawn) {
        it = fades_.erase(it);
      } else {
        it->second.drawn = false;
        ++it;
      }
    }
  }

  for (const engine::Canvas* canvas : engine::Canvas::OverlaysInDrawOrder(engine))
    ui_.AddCanvas(*canvas, out.overlay);
  for (const engine::FloatingJoystick* stick : specials_.joysticks)
    if (stick->visible() && !stick->background) ui_.AddJoystick(*stick, out.overlay);
  if (effects.edgeFlash > 0)
    ui_.AddEdgeFlash(viewport, std::min(effects.edgeFlash, 1.0f), out.overlay);
  ui_.EndFrame();
}

void SceneCollector::CollectCameraAndLight(Vec2 viewport, DrawList& out) {
  // A viewport of zero height would divide by zero, so it counts as square.
  const float aspect = viewport.y > 0 ? viewport.x / viewport.y : 1.0f;
  out.lighting.ambientSky = ambientSky_;
  out.lighting.ambientGround = ambientGround_;
  if (const engine::Camera* camera = specials_.camera) {
    out.hasCamera = true;
    out.camera = CameraView::Of(*camera, aspect);
    out.clearColor = camera->backgroundColor;
  }
  if (const engine::Light* light = specials_.light) {
    // The light shines along its +Z; shading wants the way back to it.
    out.lighting.towardsLight = -glm::normalize(light->transform().forward());
    out.lighting.lightColor =
        Vec3(light->color.r, light->color.g, light->color.b) * std::max(light->intensity, 0.0f);
    out.lighting.shadows = light->shadows;
    // Reads out.hasCamera, so the camera block has to come first. When this ends up true, Visit
    // adds no blob shadows.
    out.lighting.shadowMap = shadowMapping_ && light->shadows && out.hasCamera;
    // Once SetAmbient has been called its colours stay in force, and the light's own ambient is
    // ignored.
    if (!ambientFixed_) {
      out.lighting.ambientSky = Linear(light->ambientSky);
      out.lighting.ambientGround = Linear(light->ambientGround);
    }
  }
}

// Draws one object and then its children, depth first. An inactive object ends the branch.
// `shadowed` says that an ancestor already has a blob, so that a character or item made of many
// parts gets one blob and not one for each part.
void SceneCollector::Visit(const engine::Transform& t, const Mat4& parentWorld, bool shadowed,
                           DrawList& out) {
  const engine::GameObject& object = t.gameObject();
  if (!object.activeInHierarchy()) return;
  ++out.objectsVisited;
  Mat4 world;
  // A world override wins over a local one and ignores parentWorld altogether. Either way the
  // result is passed on below, so children follow the posed matrix.
  if (auto w = overrides_.world.find(&t); w != overrides_.world.end()) {
    world = w->second;
  } else if (auto l = overrides_.local.find(&t); l != overrides_.local.end()) {
    world = parentWorld * l->second;
  } else {
    world = parentWorld * LocalMatrix(t);
  }
  const float depth = glm::length(Translation(world) - out.camera.position);
  bool castsForChildren = false;
  bool isCanvas = false;
  for (const engine::Component* c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;
    const engine::TypeInfo& type = c->type();
    if (type.IsA(engine::Renderer::StaticType())) {
      const auto& r = static_cast<const engine::Renderer&>(*c);
      AddRenderer(r, world, out);
      // This |= does not short-circuit, so each renderer on the object gets to add its own blob;
      // one success is enough to silence the children.
      if (!shadowed && r.castShadow && !out.lighting.shadowMap)
        castsForChildren |= AddItemShadow(r, world, out);
    } else if (&type == &engine::SpriteRenderer::StaticType()) {
      const auto& s = static_cast<const engine::SpriteRenderer&>(*c);
      worldItems_.push_back({WorldItem::Kind::Sprite, c, world, s.sortingOrder, depth});
    } else if (&type == &engine::ParticleSystem::StaticType()) {
      worldItems_.push_back({WorldItem::Kind::Particles, c, world, 0, depth});
    } else if (&type == &engine::WalkRig::StaticType()) {
      const auto& rig = static_cast<const engine::WalkRig&>(*c);
      const Vec3 p = Translation(world);
      if (!shadowed && !out.lighting.shadowMap)
        AddBlobShadow({p.x, 0, p.z}, rig.shadowRadius, 0.45f, out.shadows);
      // Set even when the rig's own blob is skipped, so the meshes below a walk rig add no item
      // blobs.
      castsForChildren = true;
    } else if (&type == &engine::Canvas::StaticType()) {
      isCanvas = true;
      if (!static_cast<const engine::Canvas&>(*c).isOverlay())
        worldItems_.push_back({WorldItem::Kind::Canvas, c, world, 0, depth});
    }
  }
  if (isCanvas) return;  // UI trees draw through their canvas
  for (const engine::Transform* child : t.children())
    Visit(*child, world, shadowed || castsForChildren, out);
}

// A renderer whose model is unset, or for which the library returns no data, falls back to its
// built-in mesh.
void SceneCollector::AddRenderer(const engine::Renderer& r, const Mat4& world, DrawList& out) {
  if (const engine::Model* model = r.model.get())
    if (const ModelData* data = models_.Get(*model)) return AddModel(r, *data, world, out);
  const engine::Material* material = nullptr;
  // The last entry wins visually (extra entries redraw the same mesh); null entries are grey.
  if (!r.materials.empty()) material = r.materials.back().get();
  MeshInstance m;
  m.mesh = MeshIdOf(r.mesh);
  m.model = world;
  m.source = &r;
  // Floors, floor markings and pads shade nothing worth their cost in the shadow map.
  m.castShadow = r.castShadow && r.mesh != engine::MeshPrimitive::Plane &&
                 WorldHalfExtents(BoxOf(r.mesh), world).y > kMinCasterHalfHeight;
  ApplyMaterial(material, m);
  // Fully invisible meshes are dropped here; below an alpha of 1 a mesh goes to the sorted,
  // transparent list, otherwise to the opaque one.
  if (m.color.a <= 0) return;
  (m.color.a < 1 ? out.transparent : out.opaque).push_back(m);
}

// Emits one instance for each visible part of the model. A model without clips takes its rest
// pose; one with clips is posed from its animator and walk rig, then faded, and both ways leave
// the node poses in pose_ for the loop below.
void SceneCollector::AddModel(const engine::Renderer& r, const ModelData& model, const Mat4& world,
                              DrawList& out) {
  const engine::Material* paint = r.materials.empty() ? nullptr : r.materials.back().get();
  if (model.clips.empty()) {
    pose_ = RestPose(model);
  } else {
    // A character: its animator and walk rig sit on its object or above it (the model is
    // usually a child of the moving root).
    CharacterDrivers drivers;
    drivers.animator = r.gameObject().GetComponentInParent<engine::Animator>();
    drivers.walk = r.gameObject().GetComponentInParent<engine::WalkRig>();
    // A disabled driver counts as absent, so the pose does not follow it.
    if (drivers.animator && !drivers.animator->isActiveAndEnabled()) drivers.animator = nullptr;
    if (drivers.walk && !drivers.walk->isActiveAndEnabled()) drivers.walk = nullptr;
    drivers.idleSeconds = static_cast<float>(sceneSeconds_);
    PoseCharacter(model, drivers, pose_, poseScratch_);
    FadePose(r, PoseSource(model, drivers.animator), pose_);
  }
  nodeWorld_.resize(model.nodes.size());
  uint32_t partNumber = 0;
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& node = model.nodes[i];
    // Reads the parent's entry from this same pass, so model.nodes must list each parent before
    // its children; otherwise a child would use a stale matrix. Root nodes hang from the
    // renderer's world matrix.
    nodeWorld_[i] = (node.parent >= 0 ? nodeWorld_[static_cast<size_t>(node.parent)] : world) *
                    pose_[i].Matrix();
    for (const ModelPart& part : node.parts) {
      MeshInstance m;
      m.mesh = part.mesh;
      m.model = nodeWorld_[i];
      m.source = &r;
      // Counted before the alpha test below, so hiding one part does not renumber those after it.
      m.part = partNumber++;
      m.castShadow = r.castShadow;
      const ModelMaterial* own =
          part.material >= 0 ? &model.materials[static_cast<size_t>(part.material)] : nullptr;
      // Merged parts take the model's paint material in place of their own; a model without one
      // leaves them the default grey.
      if (part.merged)
        own = model.paintMaterial >= 0 ? &model.materials[static_cast<size_t>(model.paintMaterial)]
                                       : nullptr;
      // The renderer's material recolours only parts whose own material is marked as paint; the
      // others keep the model's colours.
      if (own && own->paint && paint) {
        ApplyMaterial(paint, m);
      } else if (own) {
        m.color = own->color;
        m.emission = own->emission;
        m.smoothness = own->smoothness;
      } else {
        ApplyMaterial(nullptr, m);
      }
      if (m.color.a <= 0) continue;
      (m.color.a < 1 ? out.transparent : out.opaque).push_back(m);
    }
  }
}

// Smooths a change of `source` by blending `pose` in place, from the pose last shown towards the
// new one. It must run once per drawn character per frame, since it also marks the entry as drawn
// and stores what was shown.
void SceneCollector::FadePose(const engine::Renderer& r, std::string_view source, ModelPose& pose) {
  PoseFade& fade = fades_[r.handle()];
  fade.drawn = true;
  // A new entry has an empty last pose and lands here, as does a changed node count. There is
  // nothing matching to blend from, so the pose shows at once.
  if (fade.last.size() != pose.size()) {
    fade = {std::string(source), {}, pose, -1, sceneSeconds_, true};
    return;
  }
  if (fade.source != source) {
    fade.source = std::string(source);
    fade.from = fade.last;
    // The fade starts at the time of the last drawn pose, so the first new frame already moves:
    // last drawn at 10.00 s and now 10.03 s gives t = 0.03 / 0.15 = 0.2.
    fade.since = fade.lastSeconds;
  }
  if (fade.since >= 0) {
    const float t = static_cast<float>((sceneSeconds_ - fade.since) / kPoseFadeSeconds);
    if (t >= 1) {
      fade.since = -1;
    } else {
      BlendPoses(fade.from, pose, std::max(t, 0.0f), poseScratch_[0]);
      pose = poseScratch_[0];
    }
  }
  // Stores the blended pose, not the target, so a second change in the middle of a fade starts
  // from what was on screen.
  fade.last = pose;
  fade.lastSeconds = sceneSeconds_;
}

// Adds a blob for a small item near the ground and returns whether it did, which Visit uses to
// silence the children. Large, high or sunken items, and planes without model data, return false.
bool SceneCollector::AddItemShadow(const engine::Renderer& r, const Mat4& world, DrawList& out) {
  LocalBox box = BoxOf(r.mesh);
  const ModelData* data = r.model ? models_.Get(*r.model.get()) : nullptr;
  if (data) {
    box.centre = (data->boundsMin + data->boundsMax) * 0.5f;
    box.half = (data->boundsMax - data->boundsMin) * 0.5f;
  } else if (r.mesh == engine::MeshPrimitive::Plane) {
    return false;
  }
  const Vec3 half = WorldHalfExtents(box, world);
  const float radius = std::max(half.x, half.z) * 1.15f;
  if (radius > kMaxItemShadow) return false;
  const Vec3 centre = Vec3(world * engine::Vec4(box.centre, 1));
  const float bottom = centre.y - half.y;
  // Fades with the height of the box's underside: at 0.3 m it is 1 - 0.3 / 1.5 = 0.8, giving an
  // opacity of 0.28. An underside below the ground clamps to 1.
  const float fade = std::clamp(1 - bottom / kShadowFadeHeight, 0.0f, 1.0f);
  if (fade <= 0 || centre.y < 0) return false;
  AddBlobShadow({centre.x, 0, centre.z}, radius, 0.35f * fade, out.shadows);
  return true;
}

void SceneCollector::EmitWorldItems(DrawList& out) {
  std::stable_sort(worldItems_.begin(), worldItems_.end(),
                   [](const WorldItem& a, const WorldItem& b) {
                     // The sorting order outranks distance: a sprite with order 1 covers canvases
                     // and particles, which have order 0, even when it is farther away. Full ties
                     // stay in walk order.
                     return a.order != b.order ? a.order < b.order : a.depth > b.depth;
                   });
  // The camera's right and up axes make the particle quads below face the viewer whatever the
  // emitter's rotation.
  const Vec3 right = out.camera.rotation * Vec3(1, 0, 0);
  const Vec3 up = out.camera.rotation * Vec3(0, 1, 0);
  for (const WorldItem& item : worldItems_) {
    switch (item.kind) {
      case WorldItem::Kind::Sprite: {
        const auto& s = static_cast<const engine::SpriteRenderer&>(*item.component);
        const engine::Sprite* sprite = s.sprite.get();
        if (!sprite) break;
        const Vec2 h = sprite->size * 0.5f;
        // A glyph that the UI collector accepts completes the sprite; if it returns false, the
        // sprite is drawn as a plain quad instead.
        if (!sprite->glyph.empty() &&
            ui_.AddSpriteGlyph(sprite->glyph, item.world, engine::Rect{-h, sprite->size},
                               {sprite->color.r * s.color.r, sprite->color.g * s.color.g,
                                sprite->color.b * s.color.b, sprite->color.a * s.color.a},
                               out.world))
          break;
        auto at = [&](float x, float y) { return Vec3(item.world * engine::Vec4(x, y, 0, 1)); };
        const QuadStyle style = SpriteStyle(sprite, s.color, sprite->size);
        // Pictures get texture coordinates with v running from 1 to 0, while other shapes run from
        // 0 to 1 and pass an empty image name.
        const bool picture = style.shape == QuadShape::Picture;
        out.world.Add({at(-h.x, -h.y), at(-h.x, h.y), at(h.x, h.y), at(h.x, -h.y)}, sprite->size,
                      style, picture ? Vec2(0, 1) : Vec2(0, 0), picture ? Vec2(1, 0) : Vec2(1, 1),
                      picture ? sprite->image : std::string());
        break;
      }
      case WorldItem::Kind::Canvas:
        ui_.AddCanvas(static_cast<const engine::Canvas&>(*item.component), out.world);
        break;
      case WorldItem::Kind::Particles: {
        const auto& ps = static_cast<const engine::ParticleSystem&>(*item.component);
        QuadStyle style;
        style.shape = QuadShape::SoftDisc;
        style.shapeParam = 0.55f;
        for (const engine::Particle& p : ps.particles()) {
          const float r = p.size * 0.5f;
          if (r <= 0 || p.color.a <= 0) continue;
          style.color = p.color;
          // Particle positions are used as world positions: item.world is not applied, and the
          // system's own transform served only to sort it.
          const Vec3 dx = right * r, dy = up * r;
          out.world.Add({p.position - dx - dy, p.position - dx + dy, p.position + dx + dy,
                         p.position + dx - dy},
                        {p.size, p.size}, style);
        }
        break;
      }
    }
  }
}

// Resets the list for reuse by the next Collect. The mesh vectors keep their capacity, so a steady
// scene soon stops allocating for them.
void DrawList::Clear() {
  hasCamera = false;
  camera = {};
  clearColor = {0.19f, 0.30f, 0.47f, 1};
  lighting = {};
  opaque.clear();
  transparent.clear();
  shadows.Clear();
  world.Clear();
  overlay.Clear();
  objectsVisited = 0;
}

}  // namespace render
