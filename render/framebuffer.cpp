// Renderbuffer-backed FBOs: RGBA8 colour and packed 24-bit depth + 8-bit stencil (the depth format
// every driver offers for multisampling).
#include "render/framebuffer.h"

#include <algorithm>

#include "render/gl.h"

namespace render {

// Draws offscreen into one framebuffer and, when multisampled, resolves its colour into a second
// one without depth that can be copied or read back. The constructor builds both through
// MakeTarget, which leaves the new framebuffer bound for the completeness check that follows.
// CopyTo and ReadPixels go through Resolved, which picks the plain colour source and may change
// the bindings, so both bind what they need after calling it.
Framebuffer::Target Framebuffer::MakeTarget(int width, int height, int samples, bool withDepth) {
  Target t;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  if (withDepth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t.depth);
  }
  return t;
}

void Framebuffer::FreeTarget(Target& t) {
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  if (t.color) glDeleteRenderbuffers(1, &t.color);
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  // Zeroed names make a second call do nothing, as for resolve_ when there is no multisampling.
  t = {};
}

Framebuffer::Framebuffer(int width, int height, int samples)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), samples_(0) {
  if (samples > 1) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 where the driver allows 4 gives 4; a result below 2 becomes 0, which Resolved
    // takes to mean there is no resolve target.
    samples_ = std::min(samples, static_cast<int>(maxSamples));
    if (samples_ < 2) samples_ = 0;
  }
  draw_ = MakeTarget(width_, height_, samples_, true);
  complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (samples_ > 0) {
    resolve_ = MakeTarget(width_, height_, 0, false);
    complete_ = complete_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Framebuffer::~Framebuffer() {
  FreeTarget(resolve_);
  FreeTarget(draw_);
}

void Framebuffer::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, draw_.fbo);
  glViewport(0, 0, width_, height_);
}

unsigned Framebuffer::Resolved() const {
  if (samples_ == 0) return draw_.fbo;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  return resolve_.fbo;
}

void Framebuffer::CopyTo(unsigned target, int x, int y) const {
  // Resolved must run before the draw target is bound, since it moves both bindings. The offset
  // waits for this second blit because GLES 3 wants equal rectangles when resolving samples.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Resolved());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
}

Image Framebuffer::ReadPixels() const {
  const GLuint source = Resolved();
  Image image(width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  // A wider alignment could pad the rows: width 3 is 12 bytes, which an alignment of 8 stretches
  // to 16, past the image's storage.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.FlipRows();
  return image;
}

}  // namespace render
