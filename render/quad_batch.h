// QuadBatch: the flat things of a frame (UI rectangles, glyphs, sprites, blob shadows,
// particles) as quads of one vertex format, in draw order, split into runs that share a texture.
// Positions are pixels for the overlay and world metres for everything else.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace render {

// How the quad shader fills a quad; the numbers are shared with the shader source.
enum class QuadShape {
  Solid = 0,             // the whole rectangle
  RoundedRectangle = 1,  // corner radius in shapeParam (quad units)
  Ellipse = 2,           // the ellipse inscribed in the rectangle
  Ring = 3,              // ellipse outline, line width in shapeParam (quad units)
  Triangle = 4,          // pointing to the quad's +y edge
  Arrow = 5,             // pointing to +y: head on the top half, stem below
  Glyph = 6,             // distance-field text from the font atlas
  Picture = 7,           // RGBA texture (a sprite image)
  SoftDisc = 8,          // radial falloff to 0 at the edge (shadows, particles)
  EdgeGlow = 9,          // bright at the rectangle's edges, fading over shapeParam inward
};

// Partial fill; the numbers are shared with the shader source.
enum class QuadFill { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

struct QuadVertex {
  engine::Vec3 position;
  engine::Vec2 uv;     // texture coordinate (atlas or picture)
  engine::Vec2 local;  // 0..1 across the quad, (0,0) at corner 0
  engine::Vec4 color;  // straight (not premultiplied) alpha
  engine::Vec4 fill;   // method, amount, origin, clockwise
  engine::Vec4 shape;  // shape, shapeParam, quad width, quad height (quad units)
};

struct QuadStyle {
  engine::Color color;
  QuadShape shape = QuadShape::Solid;
  float shapeParam = 0;
  QuadFill fill = QuadFill::None;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
};

// Texture of a run: the font atlas (also fine for untextured shapes) or a sprite image path.
struct QuadRun {
  std::string picture;  // empty: the font atlas
  size_t firstQuad = 0;
  size_t quadCount = 0;
  bool textured = false;  // a glyph or picture fixed the texture; shapes alone leave it open
};

class QuadBatch {
 public:
  // Corners bottom-left, top-left, top-right, bottom-right (as RectTransform gives them);
  // `size` is the quad's own width and height in its units (for shape edges and radii).
  void Add(const std::array<engine::Vec3, 4>& corners, engine::Vec2 size, const QuadStyle& style,
           engine::Vec2 uvMin = {0, 0}, engine::Vec2 uvMax = {1, 1},
           const std::string& picture = {});
  void Clear();
  bool empty() const { return vertices_.empty(); }
  size_t quadCount() const { return vertices_.size() / 4; }
  const std::vector<QuadVertex>& vertices() const { return vertices_; }
  const std::vector<QuadRun>& runs() const { return runs_; }

 private:
  std::vector<QuadVertex> vertices_;
  std::vector<QuadRun> runs_;
};

}  // namespace render
