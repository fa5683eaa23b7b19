// The frame's passes in order, each with the GL state it needs set explicitly (a debug overlay
// drawn after us may leave anything behind).
#include "render/scene_renderer.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "render/gl.h"
#include "render/text_layout.h"
#include "render/ui_collector.h"

namespace render {
namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(const RendererOptions& options,
                                                     std::string& error) {
  std::unique_ptr<SceneRenderer> r(new SceneRenderer());
  r->font_ = LoadFontAtlas(options.fonts, options.fontSources, error);
  if (!r->font_) return nullptr;
  if (!r->meshes_.Init(options.dialect, error) || !r->quads_.Init(options.dialect, error))
    return nullptr;
  if (!options.emojiFont.empty()) {
    std::string problem;
    r->emoji_ = EmojiAtlas::Load(options.emojiFont, problem);
    if (!r->emoji_) engine::Log::Warning("renderer: " + problem + "; emoji draw as plain shapes");
  }
  r->textures_ = std::make_unique<TextureCache>(*r->font_, options.dataRoot, r->emoji_.get());
  r->collector_ = std::make_unique<SceneCollector>(*r->font_, r->emoji_.get());
  if (options.shadowMapSize > 0) {
    r->shadowMap_ = std::make_unique<ShadowMap>();
    if (!r->shadowMap_->Init(options.shadowMapSize)) {
      error = "the shadow map's depth target cannot be made at " +
              std::to_string(options.shadowMapSize) + " texels";
      return nullptr;
    }
    // The lasting map spans the level rather than the camera's footprint, at about the same
    // texels per metre.
    if (options.lastingShadows) {
      const int lastingSize = 2 * options.shadowMapSize;
      r->lastingMap_ = std::make_unique<ShadowMap>();
      if (!r->lastingMap_->Init(lastingSize)) {
        error = "the lasting shadow map's depth target cannot be made at " +
                std::to_string(lastingSize) + " texels";
        return nullptr;
      }
      r->lasting_ = std::make_unique<LastingShadows>(lastingSize);
    }
  }
  r->collector_->SetShadowMapping(r->shadowMap_ != nullptr);
  // Badges that grow with their text measure it in the font they are drawn with.
  engine::Text::SetWidthMeasure([font = r->font_.get()](const engine::Text& text) {
    TextStyle style = TextStyleOf(text);
    style.wrap = false;
    style.bestFit = false;
    return LayoutText(*font, text.text, engine::Rect{{0, 0}, {1e6f, 1e6f}}, style).bounds.size.x;
  });
  return r;
}

// Never leaves the measure pointing at a font that is gone (a later renderer installs its own).
SceneRenderer::~SceneRenderer() {
  engine::Text::SetWidthMeasure({});
}

void SceneRenderer::Render(engine::Engine& engine, int width, int height,
                           const FrameEffects& effects, SmoothedFrame* smoothing,
                           engine::Vec2 screen) {
  stats_ = {};
  const auto start = std::chrono::steady_clock::now();
  if (screen.x <= 0 || screen.y <= 0)
    screen = {static_cast<float>(width), static_cast<float>(height)};
  collector_->Collect(engine, screen, effects, list_);
  stats_.collectMs = MillisecondsSince(start);
  stats_.objectsVisited = list_.objectsVisited;
  const auto drawStart = std::chrono::steady_clock::now();
  Draw(width, height, screen, smoothing);
  stats_.drawMs = MillisecondsSince(drawStart);
}

void SceneRenderer::Draw(int width, int height, engine::Vec2 screen, SmoothedFrame* smoothing) {
  if (list_.hasCamera) {
    const bool shadowMapped = list_.lighting.shadowMap && shadowMap_;
    ShadowView view;
    if (shadowMapped)
      view = FitShadowView(list_.camera, list_.lighting.towardsLight, shadowMap_->size());
    LastingShadows* lasting = shadowMapped ? lasting_.get() : nullptr;
    meshes_.Prepare(list_, collector_->models().meshes(), shadowMapped ? &view : nullptr, height,
                    lasting);
    if (shadowMapped) {
      // First, while the target's contents do not matter yet: the sun's depth.
      if (lasting && !lasting->redraw().empty()) {
        const TexelRect& r = lasting->redraw();
        lastingMap_->BeginRegion(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        meshes_.DrawLastingCasters(lasting->view(), stats_);
        lastingMap_->End();
      }
      shadowMap_->Begin();
      meshes_.DrawShadowCasters(view, stats_);
      shadowMap_->End();
      const bool useLasting = lasting && lasting->hasView();
      meshes_.UseShadows(&view, shadowMap_->texture(), useLasting ? &lasting->view() : nullptr,
                         useLasting ? lastingMap_->texture() : 0);
    } else {
      meshes_.UseShadows(nullptr, 0);
    }
  }
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const engine::Color& bg = list_.clearColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Straight alpha for colour; destination alpha stays 1 so screenshots are opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);

  if (list_.hasCamera) {
    meshes_.DrawOpaque(stats_);
    const engine::Mat4 viewProjection = list_.camera.ViewProjection();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    quads_.Draw(list_.shadows, viewProjection, *textures_, stats_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    meshes_.DrawTransparent(stats_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Floor labels and price tags lie on (or a hair above) the surface under them: pulled towards
    // the camera by about a depth step, they win the depth test instead of fighting it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    quads_.Draw(list_.world, viewProjection, *textures_, stats_);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glDisable(GL_DEPTH_TEST);
  if (smoothing) {
    smoothing->Present();
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  // The overlay's pixels are the screen's, stretched over the viewport.
  const engine::Mat4 pixels = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1e5f, 1e5f);
  quads_.Draw(list_.overlay, pixels, *textures_, stats_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace render
