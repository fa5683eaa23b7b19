// Framebuffer: an offscreen colour + depth target of a given size, optionally multisampled
// (resolved into a plain one before reading back).
#pragma once

#include "render/image.h"

namespace render {

class Framebuffer {
 public:
  // Needs a current GL context. `samples` 0 or 1 = no multisampling; clamped to GL_MAX_SAMPLES.
  Framebuffer(int width, int height, int samples = 0);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  bool complete() const { return complete_; }
  // Binds it as the draw target with a full-size viewport.
  void Bind() const;
  // The colour buffer as an image, top row first (resolves multisampling first).
  Image ReadPixels() const;
  // Copies the colour buffer into the framebuffer `target` (0: the window's) with its
  // bottom-left corner at (x, y), resolving multisampling first; leaves `target` bound.
  void CopyTo(unsigned target, int x, int y) const;

 private:
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
  };
  static Target MakeTarget(int width, int height, int samples, bool withDepth);
  static void FreeTarget(Target& t);
  // The framebuffer holding the plain colour: the draw target, or the resolve target after a
  // resolve of the samples.
  unsigned Resolved() const;

  int width_, height_, samples_;
  Target draw_;
  Target resolve_;  // only when multisampled
  bool complete_ = false;
};

}  // namespace render
