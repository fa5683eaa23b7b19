// QuadBatch: runs change only when a textured quad needs a different texture; untextured
// shapes join whatever run is open.
#include "render/quad_batch.h"

namespace render {

void QuadBatch::Add(const std::array<engine::Vec3, 4>& corners, engine::Vec2 size,
                    const QuadStyle& style, engine::Vec2 uvMin, engine::Vec2 uvMax,
                    const std::string& picture) {
  const bool textured = style.shape == QuadShape::Glyph || style.shape == QuadShape::Picture;
  // Glyphs get the empty name, which stands for the font atlas, whatever `picture` holds.
  const std::string& texture = style.shape == QuadShape::Picture ? picture : std::string();
  // quadCount() still excludes this quad, so it is the new run's first index. Solid, Picture "a",
  // Solid, Glyph makes two runs: three quads with "a", then one with the atlas.
  if (runs_.empty() || (textured && runs_.back().textured && runs_.back().picture != texture))
    runs_.push_back({texture, quadCount(), 0, false});
  // The open run had only untextured shapes so far, so it adopts this texture instead of being
  // split.
  if (textured && !runs_.back().textured) {
    runs_.back().picture = texture;
    runs_.back().textured = true;
  }
  ++runs_.back().quadCount;

  const engine::Vec4 color(style.color.r, style.color.g, style.color.b, style.color.a);
  const engine::Vec4 fill(static_cast<float>(style.fill), style.fillAmount,
                          static_cast<float>(style.fillOrigin), style.fillClockwise ? 1.0f : 0.0f);
  const engine::Vec4 shape(static_cast<float>(style.shape), style.shapeParam, size.x, size.y);
  // Both tables follow the corner order, starting bottom-left, so `uvMin` belongs to corner 0.
  const engine::Vec2 local[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const engine::Vec2 uv[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
  for (int i = 0; i < 4; ++i)
    vertices_.push_back({corners[i], uv[i], local[i], color, fill, shape});
}

// Cleared together, since runs index quads in `vertices_`.
void QuadBatch::Clear() {
  vertices_.clear();
  runs_.clear();
}

}  // namespace render
