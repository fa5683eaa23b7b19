// EdgeSmoothing: how the window takes the stairs off polygon edges. Hardware multisamples almost
// for free; a software rasteriser (llvmpipe, softpipe, swrast) pays for every sample, so there the
// scene is drawn once into a plain texture and a cheap screen-space pass (luma edges, blended
// along them) writes it to the window instead.
//
//   SmoothedFrame frame;
//   frame.Init(GlslDialect::Desktop330, error);
//   const SmoothingChoice choice = ChooseSmoothing(RendererName(), requestedSamples);
//   frame.Begin(choice, width, height);   // the scene's target
//   renderer->Render(engine, width, height);
//   frame.Present();                      // into the framebuffer bound before Begin
#pragma once

#include <string>
#include <string_view>

#include "render/shader.h"

namespace render {

enum class SmoothingMode { None, Multisample, ScreenPass };

struct SmoothingChoice {
  SmoothingMode mode = SmoothingMode::None;
  int samples = 0;  // Multisample only
};

// The requested sample count when none is given on the command line.
inline constexpr int kDefaultSamples = -1;
// Samples the window multisamples with on hardware by default.
inline constexpr int kHardwareSamples = 4;

// True for Mesa's CPU rasterisers, by the GL_RENDERER string.
bool IsSoftwareRenderer(std::string_view glRenderer);
// `requestedSamples` kDefaultSamples: the screen pass on a software rasteriser, 4x multisampling on
// hardware; 0 or 1: neither; 2 or more: that many samples.
SmoothingChoice ChooseSmoothing(std::string_view glRenderer, int requestedSamples);
// GL_RENDERER of the current context.
std::string RendererName();
// One line for the log, e.g. "screen pass (software rasteriser)".
std::string Describe(const SmoothingChoice& choice);

class SmoothedFrame {
 public:
  SmoothedFrame() = default;
  ~SmoothedFrame();
  SmoothedFrame(const SmoothedFrame&) = delete;
  SmoothedFrame& operator=(const SmoothedFrame&) = delete;

  // Needs a current context; false with `error` when the pass's shader does not build.
  bool Init(GlslDialect dialect, std::string& error);
  // Binds the target the scene is drawn into: the framebuffer bound now (the window's) without
  // smoothing, else an offscreen one of `width` x `height` (remade when the size or choice
  // changes).
  void Begin(const SmoothingChoice& choice, int width, int height);
  // Writes what was drawn since Begin into the framebuffer that was bound then, and binds it.
  void Present();

 private:
  bool MakeTarget(const SmoothingChoice& choice, int width, int height);
  void FreeTarget();

  ShaderProgram program_;
  int uFrame_ = -1;
  unsigned vao_ = 0;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;  // colour: a texture, or a multisampled renderbuffer
  SmoothingChoice target_;
  int width_ = 0, height_ = 0;
  bool active_ = false;  // Begin bound the offscreen target
  int output_ = 0;       // the framebuffer bound before Begin
};

}  // namespace render
