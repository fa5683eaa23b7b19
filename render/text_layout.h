// Text layout: places the glyphs of a string inside a rectangle (canvas units, +y up) with
// word wrapping at the rectangle's width, explicit line breaks and nine-way alignment. Lines
// break only at spaces, never inside a word. With best fit, text that does not fit the
// rectangle is set at the largest size down to minFontSize that does; what still does not fit
// overflows (as labels do) rather than vanishing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"
#include "render/font_atlas.h"

namespace render {

class FontAtlas;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float fontSize = 14;  // em size, canvas units
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wrap = true;       // break lines at spaces to fit the rectangle's width
  float lineSpacing = 1;  // multiple of the font's line height
  bool bestFit = false;   // shrink from fontSize towards minFontSize until the text fits
  float minFontSize = 0;  // best fit's floor, canvas units
  FontFace face = FontFace::Body;
};

struct GlyphQuad {
  engine::Vec2 min, max;      // canvas units
  engine::Vec2 uvMin, uvMax;  // atlas coordinates matching min and max
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  engine::Rect bounds;  // the inked lines' extent (advance boxes from ascent to descent)
  int lineCount = 0;
  float fontSize = 0;  // the size the text was set at (best fit may have shrunk it)
  bool fits = true;    // every line inside the rectangle's width and the block inside its height
  // Code point index where each line starts (after the spaces a break swallowed).
  std::vector<size_t> lineStarts;
};

TextLayout LayoutText(const FontAtlas& font, const std::string& utf8, const engine::Rect& rect,
                      const TextStyle& style);

}  // namespace render
