/*
 * Computes a centred box of one shape inside another, then uses it to map points and to place a
 * finished picture on a black ground, through GL or in memory. Both placing functions take only
 * the box's position for the copy, so the picture must already be drawn at the box's size.
 */
#include "render/letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/framebuffer.h"
#include "render/gl.h"

namespace render {

Letterbox Letterbox::Fit(engine::Vec2 screen, int outputWidth, int outputHeight) {
  Letterbox box{0, 0, std::max(outputWidth, 1), std::max(outputHeight, 1)};
  // An empty screen has no shape to keep, and would divide by zero below.
  if (screen.x <= 0 || screen.y <= 0) return box;
  const double scale = std::min(static_cast<double>(box.width) / screen.x,
                                static_cast<double>(box.height) / screen.y);
  // A 1280x720 screen in 1000x1000 scales by 0.78125 to 1000x563, with y = 218. The lower clamp
  // keeps a very thin screen from rounding to nothing.
  const int width = std::clamp(static_cast<int>(std::lround(screen.x * scale)), 1, box.width);
  const int height = std::clamp(static_cast<int>(std::lround(screen.y * scale)), 1, box.height);
  box.x = (box.width - width) / 2;
  box.y = (box.height - height) / 2;
  box.width = width;
  box.height = height;
  return box;
}

bool Letterbox::Contains(engine::Vec2 point) const {
  return point.x >= static_cast<float>(x) && point.x < static_cast<float>(x + width) &&
         point.y >= static_cast<float>(y) && point.y < static_cast<float>(y + height);
}

engine::Vec2 Letterbox::ToScreen(engine::Vec2 point, engine::Vec2 screen) const {
  const engine::Vec2 origin(static_cast<float>(x), static_cast<float>(y));
  const engine::Vec2 size(static_cast<float>(std::max(width, 1)),
                          static_cast<float>(std::max(height, 1)));
  return (point - origin) * screen / size;  // multiplied first: the corners map exactly
}

void PresentLetterboxed(const Framebuffer& picture, const Letterbox& box, unsigned target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  // glClear obeys the scissor box and colour mask, so leftover state could leave the bars
  // unpainted.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  picture.CopyTo(target, box.x, box.y);
}

Image Letterboxed(const Image& picture, const Letterbox& box, int outputWidth, int outputHeight) {
  Image out(outputWidth, outputHeight);
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  // Image rows run top first; the box counts from the bottom.
  const int top = outputHeight - box.y - box.height;
  const int rows = std::min(picture.height, outputHeight - std::max(top, 0));
  const int columns = std::min(picture.width, outputWidth - box.x);
  // A negative column count would become a huge size in memcpy; negative rows merely skip the
  // loop.
  if (top < 0 || box.x < 0 || columns <= 0) return out;
  for (int row = 0; row < rows; ++row)
    std::memcpy(&out.rgba[(static_cast<size_t>(top + row) * outputWidth + box.x) * 4],
                &picture.rgba[static_cast<size_t>(row) * picture.width * 4],
                static_cast<size_t>(columns) * 4);
  return out;
}

}  // namespace render
