// SceneRenderer: draws the engine's current scene into the bound framebuffer: the sun's shadow
// map, meshes, blob shadows (without the map), transparent meshes, world quads (sprites, labels,
// particles), then the overlay.
// Needs a current GL 3.3 core context (a Window or an OffscreenContext) for its whole life.
//
//   auto renderer = render::SceneRenderer::Create({}, error);
//   framebuffer.Bind();
//   renderer->Render(engine, 540, 960);
#pragma once

#include <memory>
#include <string>

#include "render/draw_list.h"
#include "render/edge_smoothing.h"
#include "render/emoji_atlas.h"
#include "render/font_atlas.h"
#include "render/font_atlas_cache.h"
#include "render/frame_stats.h"
#include "render/lasting_shadows.h"
#include "render/mesh_pass.h"
#include "render/quad_pass.h"
#include "render/scene_collector.h"
#include "render/shadow_map.h"
#include "render/texture_cache.h"

namespace engine {
class Engine;
}

namespace render {

struct RendererOptions {
  FontFiles fonts;
  // Where the atlas's bake of `fonts` is looked for before baking it.
  FontAtlasSources fontSources = DefaultFontAtlasSources();
  std::string emojiFont = kEmojiFontPath;  // empty or unreadable: emoji sprites draw their shape
  std::string dataRoot = ".";              // sprite pictures are read relative to this folder
  GlslDialect dialect = GlslDialect::Desktop330;
  // Texels along each side of the sun's shadow map; 0: no map, blob shadows only.
  int shadowMapSize = 1024;
  // Casters that keep still are drawn once into a second, lasting map over the level, so a
  // frame's depth pass draws only what moves.
  bool lastingShadows = true;
};

class SceneRenderer {
 public:
  // Null with `error` when the font cannot be read or a shader does not build.
  static std::unique_ptr<SceneRenderer> Create(const RendererOptions& options, std::string& error);

  // One frame for a `width` x `height` pixel viewport at (0, 0) of the bound framebuffer. With
  // `smoothing` (begun by the caller), the world goes through its pass and the overlay is drawn
  // after it, so that interface text keeps its own edges. `screen`: the game's screen when the
  // viewport shows it scaled (render/letterbox.h): the camera takes its shape and the overlay,
  // laid out in its pixels, is scaled to the viewport; zero: the viewport is the screen.
  void Render(engine::Engine& engine, int width, int height, const FrameEffects& effects = {},
              SmoothedFrame* smoothing = nullptr, engine::Vec2 screen = {0, 0});

  // A fixed ambient term in linear light, blended from ground to sky by how much a surface faces
  // up, instead of the light's own (tests use it for exact colours).
  void SetAmbient(engine::Vec3 sky, engine::Vec3 ground) { collector_->SetAmbient(sky, ground); }

  const FrameStats& stats() const { return stats_; }
  // What the last frame drew, for tests and the debug overlay.
  const DrawList& drawList() const { return list_; }
  const FontAtlas& font() const { return *font_; }
  // The models read so far (and every file that could not be used, one error each).
  ModelLibrary& models() { return collector_->models(); }

 private:
  SceneRenderer() = default;

 public:
  ~SceneRenderer();

 private:
  void Draw(int width, int height, engine::Vec2 screen, SmoothedFrame* smoothing);

  std::unique_ptr<FontAtlas> font_;
  std::unique_ptr<EmojiAtlas> emoji_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SceneCollector> collector_;
  MeshPass meshes_;
  std::unique_ptr<ShadowMap> shadowMap_;
  std::unique_ptr<ShadowMap> lastingMap_;
  std::unique_ptr<LastingShadows> lasting_;
  QuadPass quads_;
  DrawList list_;
  FrameStats stats_;
};

}  // namespace render
