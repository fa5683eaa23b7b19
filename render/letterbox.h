// Letterbox: the game's screen shown whole in a window or picture of another shape: scaled to
// fit, centred, black bars where the shapes differ. A replay whose script fixes the screen is
// drawn this way, so the game sees the pixels it was recorded on at any window size.
//
//   const Letterbox box = Letterbox::Fit(screen, windowWidth, windowHeight);
//   picture.Bind();  renderer->Render(engine, box.width, box.height, {}, nullptr, screen);
//   PresentLetterboxed(picture, box, 0);          // into the window's framebuffer
//   const Vec2 at = box.ToScreen(mouse, screen);  // a window point as a point of the screen
#pragma once

#include "engine/core/math.h"
#include "render/image.h"

namespace render {

class Framebuffer;

struct Letterbox {
  // The picture inside the output: pixels from its bottom-left corner.
  int x = 0, y = 0, width = 0, height = 0;

  // The largest box of `screen`'s shape that fits `outputWidth` x `outputHeight` (at least one
  // pixel a side); the whole output when the shapes agree to the pixel.
  static Letterbox Fit(engine::Vec2 screen, int outputWidth, int outputHeight);
  bool Fills(int outputWidth, int outputHeight) const {
    return x == 0 && y == 0 && width == outputWidth && height == outputHeight;
  }
  // Whether an output point (pixels, bottom-left origin) lies on the picture.
  bool Contains(engine::Vec2 point) const;
  // An output point as a point of `screen` (the bars map off the screen's edges).
  engine::Vec2 ToScreen(engine::Vec2 point, engine::Vec2 screen) const;
};

// Into the framebuffer `target` (0: the window's): black, then `picture` at the box.
void PresentLetterboxed(const Framebuffer& picture, const Letterbox& box, unsigned target);
// The same on the CPU: an opaque black `outputWidth` x `outputHeight` image with `picture` (the
// box's size) at the box.
Image Letterboxed(const Image& picture, const Letterbox& box, int outputWidth, int outputHeight);

}  // namespace render
