// Canvas graphics into quads. Rects come from RectTransform::rect() (local, around the pivot)
// through the object's world matrix, so rotation and scale tweens of UI elements show.
#include "render/ui_collector.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/media/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "render/emoji_atlas.h"
#include "render/font_atlas.h"

namespace render {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

// The press and disabled tints of a button's image (as mature engines' colour-tint buttons).
constexpr float kPressedTint = 0.78f;
// A disabled button takes kPressedTint on its colour as well, so it is both darker and half as
// opaque.
constexpr float kDisabledAlpha = 0.5f;

engine::Color Multiply(engine::Color a, engine::Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Order is (min, min), (min, max), (max, max), (max, min) before the transform. AddJoystick and
// AddEdgeFlash write their corners by hand in this same order.
std::array<Vec3, 4> Corners(const Mat4& m, Vec2 min, Vec2 max) {
  auto at = [&](float x, float y) { return Vec3(m * engine::Vec4(x, y, 0, 1)); };
  return {at(min.x, min.y), at(min.x, max.y), at(max.x, max.y), at(max.x, min.y)};
}

QuadFill FillOf(engine::FillMethod method) {
  switch (method) {
    case engine::FillMethod::Horizontal:
      return QuadFill::Horizontal;
    case engine::FillMethod::Vertical:
      return QuadFill::Vertical;
    case engine::FillMethod::Radial360:
      return QuadFill::Radial360;
  }
  return QuadFill::None;
}

}  // namespace

// A null sprite gives the tint with the shape QuadStyle starts with. An image takes precedence
// over the sprite's shape, and its colour is still multiplied by the tint.
QuadStyle SpriteStyle(const engine::Sprite* sprite, engine::Color tint, Vec2 size) {
  QuadStyle s;
  s.color = sprite ? Multiply(sprite->color, tint) : tint;
  if (!sprite) return s;
  const float side = std::min(std::abs(size.x), std::abs(size.y));
  if (sprite->hasImage()) {
    s.shape = QuadShape::Picture;
    return s;
  }
  switch (sprite->shape) {
    case engine::SpriteShape::Rectangle:
      s.shape = QuadShape::Solid;
      break;
    case engine::SpriteShape::RoundedRectangle:
      s.shape = QuadShape::RoundedRectangle;
      // Shape parameters are lengths in the rect's own units, taken from the shorter side: a 200 x
      // 80 rect gets 0.25 * 80 = 20.
      s.shapeParam = 0.25f * side;
      break;
    case engine::SpriteShape::Circle:
      s.shape = QuadShape::Ellipse;
      break;
    case engine::SpriteShape::Ring:
      s.shape = QuadShape::Ring;
      s.shapeParam = 0.12f * side;
      break;
    case engine::SpriteShape::Triangle:
      s.shape = QuadShape::Triangle;
      break;
    case engine::SpriteShape::Arrow:
      s.shape = QuadShape::Arrow;
      break;
  }
  return s;
}

TextStyle TextStyleOf(const engine::Text& text) {
  TextStyle s;
  s.fontSize = static_cast<float>(text.fontSize);
  // The alignment is read as rows of three: the remainder picks the column and the quotient the
  // row, so 5 gives Right and Middle. The order of HAlign and VAlign's values must keep matching
  // this.
  const int a = static_cast<int>(text.alignment);
  s.hAlign = static_cast<HAlign>(a % 3);
  s.vAlign = static_cast<VAlign>(a / 3);
  s.bestFit = text.bestFit;
  s.minFontSize = text.minFontSize;
  s.face = text.font == engine::TextFont::Display ? FontFace::Display : FontFace::Body;
  return s;
}

void UiCollector::AddCanvas(const engine::Canvas& canvas, QuadBatch& out) {
  for (const engine::Graphic* g : canvas.GraphicsInDrawOrder()) {
    const engine::TypeInfo& type = g->type();
    // Compares the type records by address, so a graphic whose type() is neither of these two is
    // passed over.
    if (&type == &engine::Image::StaticType())
      AddImage(static_cast<const engine::Image&>(*g), out);
    else if (&type == &engine::Text::StaticType())
      AddText(static_cast<const engine::Text&>(*g), out);
  }
}

// Works out the button tint first, then tries the sprite's glyph, and falls back to the shape or
// picture when the glyph cannot be drawn. The fill settings apply only to that second route.
void UiCollector::AddImage(const engine::Image& image, QuadBatch& out) {
  const auto* rt = image.GetComponent<engine::RectTransform>();
  if (!rt) return;
  const engine::Rect r = rt->rect();
  engine::Color tint = image.color;
  if (const auto* button = image.GetComponent<engine::Button>(); button && button->enabled()) {
    if (!button->interactable) {
      tint = {tint.r * kPressedTint, tint.g * kPressedTint, tint.b * kPressedTint,
              tint.a * kDisabledAlpha};
    } else if (button->isPressed()) {
      tint = {tint.r * kPressedTint, tint.g * kPressedTint, tint.b * kPressedTint, tint.a};
    }
  }
  const engine::Sprite* sprite = image.sprite.get();
  if (sprite && !sprite->glyph.empty() &&
      AddSpriteGlyph(sprite->glyph, image.transform().localToWorldMatrix(), r,
                     Multiply(sprite->color, tint), out))
    return;
  QuadStyle style = SpriteStyle(sprite, tint, r.size);
  if (style.color.a <= 0) return;
  style.fill = FillOf(image.fillMethod);
  style.fillAmount = image.clampedFillAmount();
  style.fillOrigin = image.fillOrigin;
  style.fillClockwise = image.fillClockwise;
  if (style.fillAmount <= 0) return;
  // A full image is drawn as a plain quad, whatever its fill method.
  if (style.fillAmount >= 1) style.fill = QuadFill::None;
  const bool picture = style.shape == QuadShape::Picture;
  // Picture rows are stored top first, so v runs from 1 at the rect's lower edge to 0 at its upper
  // edge; other shapes get plain 0..1 coordinates.
  out.Add(Corners(image.transform().localToWorldMatrix(), r.min, r.max()), r.size, style,
          picture ? Vec2(0, 1) : Vec2(0, 0), picture ? Vec2(1, 0) : Vec2(1, 1),
          picture ? sprite->image : std::string());
}

bool UiCollector::AddSpriteGlyph(const std::string& glyph, const Mat4& m, const engine::Rect& rect,
                                 engine::Color tint, QuadBatch& out) {
  const std::vector<uint32_t> cps = DecodeUtf8(glyph);
  // A fully transparent glyph counts as drawn, which keeps AddImage from putting the sprite's
  // shape in its place; text without a code point does not.
  if (cps.empty() || tint.a <= 0) return !cps.empty();
  // Only the first code point is drawn; the rest of the string is ignored.
  const uint32_t cp = cps[0];
  const float side = std::min(std::abs(rect.size.x), std::abs(rect.size.y));
  const Vec2 centre = rect.center();
  if (IsEmojiCodepoint(cp)) {
    const EmojiGlyph* e = emoji_ ? emoji_->Find(cp) : nullptr;
    if (!e) return false;
    QuadStyle style;
    style.shape = QuadShape::Picture;
    style.color = tint;
    const Vec2 h(side / 2);
    out.Add(Corners(m, centre - h, centre + h), {side, side}, style, e->uvMin, e->uvMax,
            kEmojiTexture);
    return true;
  }
  if (!font_.Has(cp)) return false;
  const Glyph& g = font_.Find(cp);
  // The quad carries the distance field's padding around the ink; fit the ink, at most one em
  // to the rect's shorter side.
  const float pad = font_.padding();
  // Padding lies on both sides, hence twice. The lower limit keeps the divisions below finite for
  // a glyph with no ink.
  const Vec2 ink = glm::max(g.size - Vec2(2 * pad), Vec2(1e-3f));
  // Sizes are in em, so the scale is units per em. In a 20 x 20 rect, ink 1.25 wide and 0.5 high
  // gives min(20, 16, 40) = 16, and the ink is then exactly 20 wide.
  const float scale = std::min({side, rect.size.x / ink.x, rect.size.y / ink.y});
  // Uses the whole glyph size, so the padding may reach past the rect while the ink stays inside.
  const Vec2 half = g.size * scale * 0.5f;
  QuadStyle style;
  style.shape = QuadShape::Glyph;
  style.color = tint;
  out.Add(Corners(m, centre - half, centre + half), half * 2.0f, style, g.uvMin, g.uvMax);
  return true;
}

void UiCollector::AddText(const engine::Text& text, QuadBatch& out) {
  if (text.text.empty() || text.color.a <= 0) return;
  const auto* rt = text.GetComponent<engine::RectTransform>();
  if (!rt) return;
  const TextLayout& layout = LayoutOf(text, rt->rect());
  const Mat4 m = text.transform().localToWorldMatrix();
  QuadStyle style;
  style.color = text.color;
  style.shape = QuadShape::Glyph;
  for (const GlyphQuad& q : layout.quads)
    out.Add(Corners(m, q.min, q.max), q.max - q.min, style, q.uvMin, q.uvMax);
}

// Keeps one layout per Text address and redoes it when an input differs. Colour and matrix are
// left out because AddText applies them afterwards. Whatever else TextStyleOf comes to read must
// be compared and stored here too, or texts would keep a stale layout. Comparing every input also
// covers a new Text that lands on an old address.
const TextLayout& UiCollector::LayoutOf(const engine::Text& text, const engine::Rect& rect) {
  CachedText& entry = texts_[&text];
  const float size = static_cast<float>(text.fontSize);
  const int alignment = static_cast<int>(text.alignment);
  // A new entry has lineCount 0 and is laid out at once. A font size of zero also leaves it 0, so
  // such a text goes through LayoutText's early return each time.
  if (entry.layout.lineCount == 0 || entry.text != text.text || entry.fontSize != size ||
      entry.alignment != alignment || !(entry.rect == rect) || entry.bestFit != text.bestFit ||
      entry.minFontSize != text.minFontSize || entry.font != static_cast<int>(text.font)) {
    entry.font = static_cast<int>(text.font);
    entry.bestFit = text.bestFit;
    entry.minFontSize = text.minFontSize;
    entry.text = text.text;
    entry.fontSize = size;
    entry.alignment = alignment;
    entry.rect = rect;
    entry.layout = LayoutText(font_, text.text, rect, TextStyleOf(text));
  }
  entry.used = true;
  return entry.layout;
}

// Corners go to the batch without a matrix, so the joystick's centre and handle must already be in
// the batch's space. The quads are added from back to front: disc, rim, knob.
void UiCollector::AddJoystick(const engine::FloatingJoystick& joystick, QuadBatch& out) {
  const float r = joystick.radiusPixels();
  if (r <= 0) return;
  auto square = [](Vec2 c, float half) {
    return std::array<Vec3, 4>{Vec3(c.x - half, c.y - half, 0), Vec3(c.x - half, c.y + half, 0),
                               Vec3(c.x + half, c.y + half, 0), Vec3(c.x + half, c.y - half, 0)};
  };
  QuadStyle base;
  base.shape = QuadShape::Ellipse;
  base.color = {0.1f, 0.1f, 0.12f, 0.28f};
  out.Add(square(joystick.centre(), r), {2 * r, 2 * r}, base);
  QuadStyle rim;
  rim.shape = QuadShape::Ring;
  // The rim is 6% of the diameter: 12 for a radius of 100, where the knob's radius is 42.
  rim.shapeParam = 0.06f * 2 * r;
  rim.color = {1, 1, 1, 0.55f};
  out.Add(square(joystick.centre(), r), {2 * r, 2 * r}, rim);
  QuadStyle knob;
  knob.shape = QuadShape::Ellipse;
  knob.color = {1, 1, 1, 0.85f};
  const float k = r * 0.42f;
  out.Add(square(joystick.handlePosition(), k), {2 * k, 2 * k}, knob);
}

void UiCollector::AddEdgeFlash(Vec2 screen, float strength, QuadBatch& out) {
  QuadStyle glow;
  glow.shape = QuadShape::EdgeGlow;
  // The glow's measure follows the shorter side: 75.6 on a 1080 x 1920 screen. strength scales
  // only the opacity, up to 0.7 at 1.
  glow.shapeParam = 0.07f * std::min(screen.x, screen.y);
  glow.color = {1, 0.95f, 0.8f, 0.7f * strength};
  out.Add({Vec3(0, 0, 0), Vec3(0, screen.y, 0), Vec3(screen.x, screen.y, 0), Vec3(screen.x, 0, 0)},
          screen, glow);
}

// Call it once after all canvases of a frame are collected: it drops the entries LayoutOf did not
// mark and clears the marks of the others. A second call with no collecting in between would empty
// the cache.
void UiCollector::EndFrame() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (!it->second.used) {
      it = texts_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace render
