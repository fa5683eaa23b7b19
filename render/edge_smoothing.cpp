// The screen pass is the well-known luma edge blend: four diagonal neighbours give the edge's
// direction, two or four taps along it give the blend, and a result outside the neighbourhood's
// luma range falls back to the nearer pair (so thin lines are not washed out). Nine bilinear taps a
// pixel, no branches (a software rasteriser runs both sides of a branch anyway).
#include "render/edge_smoothing.h"

#include <algorithm>

#include "render/gl.h"

namespace render {
namespace {

// Vertex indices 0, 1 and 2 give the clip positions (-1, -1), (3, -1) and (-1, 3): one oversized
// triangle that covers the screen without a vertex buffer.
const char* const kScreenVertex = R"(
void main() {
  // One triangle over the whole screen, from the vertex index alone.
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kScreenFragment = R"(
uniform sampler2D uFrame;
layout(location = 0) out vec4 fragColor;
vec3 At(ivec2 p, ivec2 d, ivec2 last) { return texelFetch(uFrame, clamp(p + d, ivec2(0), last), 0).rgb; }
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uFrame, 0) - 1;
  vec3 m = At(p, ivec2(0, 0), last);
  vec3 n = At(p, ivec2(0, 1), last);
  vec3 s = At(p, ivec2(0, -1), last);
  vec3 e = At(p, ivec2(1, 0), last);
  vec3 w = At(p, ivec2(-1, 0), last);
  float lm = Luma(m), ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w);
  float lo = min(lm, min(min(ln, ls), min(le, lw)));
  float hi = max(lm, max(max(ln, ls), max(le, lw)));
  float range = hi - lo;
  // A horizontal edge changes luma from row to row; blend towards the steeper side across it.
  bool horizontal = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm);
  vec3 first = horizontal ? n : e;
  vec3 second = horizontal ? s : w;
  bool towardsFirst = abs(Luma(first) - lm) >= abs(Luma(second) - lm);
  vec3 across = towardsFirst ? first : second;
  // How far the pixel stands out from its neighbours' mean: a stair step's corner stands out most.
  float standOut = clamp(abs((ln + ls + le + lw) * 0.25 - lm) / max(range, 1e-4), 0.0, 1.0);
  standOut = smoothstep(0.0, 1.0, standOut);
  float amount = clamp(standOut * standOut * 0.75, 0.25, 0.5);
  // Flat regions keep their pixel exactly: below the contrast threshold nothing is an edge.
  bool edge = range >= max(1.0 / 32.0, hi * 0.125);
  fragColor = vec4(mix(m, across, edge ? amount : 0.0), 1.0);
}
)";

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

}  // namespace

// Looks for the name anywhere in the string, because drivers add further details around it. The
// match is case-sensitive.
bool IsSoftwareRenderer(std::string_view glRenderer) {
  return Contains(glRenderer, "llvmpipe") || Contains(glRenderer, "softpipe") ||
         Contains(glRenderer, "swrast");
}

// An explicit count wins over the renderer check, so asking for 4 multisamples on a software
// rasteriser too. Counts of 0, 1 or any negative number other than kDefaultSamples turn smoothing
// off.
SmoothingChoice ChooseSmoothing(std::string_view glRenderer, int requestedSamples) {
  if (requestedSamples == kDefaultSamples)
    return IsSoftwareRenderer(glRenderer)
               ? SmoothingChoice{SmoothingMode::ScreenPass, 0}
               : SmoothingChoice{SmoothingMode::Multisample, kHardwareSamples};
  if (requestedSamples >= 2) return {SmoothingMode::Multisample, requestedSamples};
  return {SmoothingMode::None, 0};
}

// glGetString returns null when it fails, for instance without a current context. The empty name
// then counts as hardware in ChooseSmoothing.
std::string RendererName() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

std::string Describe(const SmoothingChoice& choice) {
  switch (choice.mode) {
    case SmoothingMode::Multisample:
      return std::to_string(choice.samples) + "x multisampling";
    case SmoothingMode::ScreenPass:
      return "screen-space edge pass";
    case SmoothingMode::None:
      break;
  }
  return "no edge smoothing";
}

SmoothedFrame::~SmoothedFrame() {
  FreeTarget();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The vertex array stays empty since the shader needs no attributes, but a core profile refuses to
// draw without one bound.
bool SmoothedFrame::Init(GlslDialect dialect, std::string& error) {
  if (!program_.Build("edge smoothing", dialect, kScreenVertex, kScreenFragment, error))
    return false;
  uFrame_ = program_.Uniform("uFrame");
  glGenVertexArrays(1, &vao_);
  return true;
}

// color_ names a texture or a renderbuffer depending on target_.mode, so it has to be deleted
// before target_ is reset. With all names back at 0, a second call deletes nothing.
void SmoothedFrame::FreeTarget() {
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (color_) {
    if (target_.mode == SmoothingMode::ScreenPass)
      glDeleteTextures(1, &color_);
    else
      glDeleteRenderbuffers(1, &color_);
  }
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  fbo_ = color_ = depth_ = 0;
  target_ = {};
  width_ = height_ = 0;
}

// Builds the offscreen framebuffer and leaves it bound, complete or not. On false, Begin frees the
// parts and binds the output instead.
bool SmoothedFrame::MakeTarget(const SmoothingChoice& choice, int width, int height) {
  FreeTarget();
  target_ = choice;
  width_ = width;
  height_ = height;
  int samples = 0;
  if (choice.mode == SmoothingMode::Multisample) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Capped to the driver's limit: 8 requested with a maximum of 4 gives 4. target_ keeps the
    // requested 8, so the comparison in Begin still matches and the target is not rebuilt every
    // frame.
    samples = std::min(choice.samples, static_cast<int>(maxSamples));
  }
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (choice.mode == SmoothingMode::ScreenPass) {
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only level 0, so without
    // a plain filter it would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  } else {
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  }
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Colour and depth must have equal sample counts for the framebuffer to be complete. For the
  // screen pass samples is 0, which makes an ordinary single-sampled buffer.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void SmoothedFrame::Begin(const SmoothingChoice& choice, int width, int height) {
  active_ = false;
  // Has to be read before MakeTarget, which binds its own framebuffer.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &output_);
  // A minimised window can report a size of 0, which would make an incomplete target.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (choice.mode != SmoothingMode::None) {
    const bool same = fbo_ && target_.mode == choice.mode && target_.samples == choice.samples &&
                      width_ == width && height_ == height;
    // A target the driver refuses leaves the window drawing unsmoothed rather than not at all.
    active_ = same || MakeTarget(choice, width, height);
    // Clearing fbo_ also makes the next Begin try again.
    if (!active_) FreeTarget();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, active_ ? fbo_ : static_cast<unsigned>(output_));
  glViewport(0, 0, width, height);
}

void SmoothedFrame::Present() {
  if (!active_) return;
  // Cleared so that a second Present without a new Begin does nothing.
  active_ = false;
  const auto output = static_cast<unsigned>(output_);
  if (target_.mode == SmoothingMode::Multisample) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
    // This blit resolves the samples into single pixels. A multisampled source requires source and
    // destination rectangles of equal size, so no scaling can happen here.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, output);
  glViewport(0, 0, width_, height_);
  // The triangle must reach every pixel, whatever state the scene left behind. None of this is
  // restored, so later drawing has to set its own. With the depth test off no depth is written;
  // the mask is turned on because a later depth clear obeys it.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  program_.Use();
  // Sampler value 0 refers to texture unit 0, the unit made active on the next line.
  glUniform1i(uFrame_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace render
