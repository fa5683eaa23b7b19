// Layout in two passes: break the code points into lines (greedy, at spaces; a word longer
// than the width stays whole on its own line), then place each line by the alignment. Best fit
// searches the size between the floor and fontSize (bisection on the fit test).
#include "render/text_layout.h"

#include <algorithm>

#include "render/font_atlas.h"

namespace render {
namespace {

// Turns a UTF-8 string into positioned glyph quads for one rectangle. LayoutText decodes the text,
// lets BestFitSize choose a size when asked, has BreakLines split the code points into ranges,
// then walks each range with a pen to emit quads. Widths are kept in em and multiplied by the size
// later, so the wrap limit in em changes with the size and each size tried needs its lines broken
// again. The pen must advance by the same sums as RangeWidth, or alignment and bounds would drift
// from the glyphs.
struct Line {
  size_t begin, end;  // code point range, trailing spaces excluded
  float width;        // em
};

constexpr float kFitSlack = 1e-3f;  // em: rounding never makes a text "not fit"
constexpr int kFitSteps = 10;

// Kerning counts only between neighbours inside the range; the last glyph's neighbour lies outside
// it.
float RangeWidth(const FontAtlas& font, FontFace face, const std::vector<uint32_t>& cps,
                 size_t begin, size_t end) {
  float w = 0;
  for (size_t i = begin; i < end; ++i)
    w += font.Find(cps[i], face).advance +
         (i + 1 < end ? font.Kerning(cps[i], cps[i + 1], face) : 0);
  return w;
}

std::vector<Line> BreakLines(const FontAtlas& font, FontFace face, const std::vector<uint32_t>& cps,
                             float maxWidthEm, bool wrap) {
  std::vector<Line> lines;
  auto push = [&](size_t begin, size_t end) {
    while (end > begin && cps[end - 1] == ' ') --end;
    lines.push_back({begin, end, RangeWidth(font, face, cps, begin, end)});
  };
  size_t start = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '\n') {
      push(start, i);
      start = i + 1;
      lastSpace = SIZE_MAX;
    } else if (cps[i] == ' ') {
      lastSpace = i;
    } else if (wrap && lastSpace != SIZE_MAX && lastSpace > start &&
               RangeWidth(font, face, cps, start, i + 1) > maxWidthEm + kFitSlack) {
      // Glyph i is the first to pass the limit, so the line ends at the last space before it. With
      // glyphs 1 em wide and a limit of 5, "aa bb cc" breaks at i = 6, where the width is 7, and
      // the line keeps "aa bb".
      push(start, lastSpace);
      start = lastSpace + 1;
      while (start < i && cps[start] == ' ') ++start;
      // No space is left between start and i, so a word wider than the limit runs on until the
      // next space.
      lastSpace = SIZE_MAX;
    }
  }
  // Pushed even when empty, so there is at least one line and the unsigned lines.size() - 1 in the
  // height sums cannot wrap.
  push(start, cps.size());
  return lines;
}

bool Fits(const FontAtlas& font, FontFace face, const std::vector<Line>& lines,
          const engine::Rect& rect, float size, float lineSpacing) {
  for (const Line& line : lines)
    if (line.width * size > rect.size.x + kFitSlack * size) return false;
  const float height = (font.ascent(face) - font.descent(face)) * size +
                       font.lineHeight(face) * lineSpacing * size * (lines.size() - 1);
  return height <= rect.size.y + kFitSlack * size;
}

// The largest size in [floor, ceiling] at which the text fits; the floor when none does.
float BestFitSize(const FontAtlas& font, const std::vector<uint32_t>& cps, const engine::Rect& rect,
                  const TextStyle& style, float ceiling) {
  auto fitsAt = [&](float size) {
    return Fits(font, style.face, BreakLines(font, style.face, cps, rect.size.x / size, style.wrap),
                rect, size, style.lineSpacing);
  };
  if (fitsAt(ceiling)) return ceiling;
  // Without a minFontSize the floor is a quarter of the ceiling: 10 for a fontSize of 40.
  float lo = std::clamp(style.minFontSize > 0 ? style.minFontSize : ceiling / 4, 1e-4f, ceiling);
  if (!fitsAt(lo)) return lo;
  float hi = ceiling;
  // lo has passed the test and hi has failed it at every step. Ten halvings shrink a gap of 30 to
  // about 0.03, and returning lo gives a size known to fit.
  for (int step = 0; step < kFitSteps; ++step) {
    const float mid = (lo + hi) / 2;
    (fitsAt(mid) ? lo : hi) = mid;
  }
  return lo;
}

}  // namespace

TextLayout LayoutText(const FontAtlas& font, const std::string& utf8, const engine::Rect& rect,
                      const TextStyle& style) {
  TextLayout out;
  float size = std::max(style.fontSize, 0.0f);
  if (size <= 0 || utf8.empty()) {
    out.bounds = {rect.center(), {0, 0}};
    return out;
  }
  const std::vector<uint32_t> cps = DecodeUtf8(utf8);
  if (style.bestFit) size = BestFitSize(font, cps, rect, style, size);
  const std::vector<Line> lines = BreakLines(font, style.face, cps, rect.size.x / size, style.wrap);
  out.lineCount = static_cast<int>(lines.size());
  out.fontSize = size;
  out.fits = Fits(font, style.face, lines, rect, size, style.lineSpacing);
  for (const Line& line : lines) out.lineStarts.push_back(line.begin);

  const FontFace face = style.face;
  const float lineStep = font.lineHeight(face) * style.lineSpacing * size;
  const float blockHeight =
      (font.ascent(face) - font.descent(face)) * size + lineStep * (lines.size() - 1);
  // y grows upwards, so top is the block's upper edge. A block too tall spills out below for Top,
  // above for Bottom and both ways for Middle.
  float top = rect.max().y;
  if (style.vAlign == VAlign::Middle)
    top = rect.center().y + blockHeight / 2;
  else if (style.vAlign == VAlign::Bottom)
    top = rect.min.y + blockHeight;

  float minX = rect.max().x, maxX = rect.min.x;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const float lineWidth = line.width * size;
    float x = rect.min.x;
    if (style.hAlign == HAlign::Center)
      x = rect.center().x - lineWidth / 2;
    else if (style.hAlign == HAlign::Right)
      x = rect.max().x - lineWidth;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + lineWidth);
    const float baseline = top - font.ascent(face) * size - lineStep * li;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph& g = font.Find(cps[i], face);
      if (g.size.x > 0 && g.size.y > 0) {
        const engine::Vec2 min{x + g.offset.x * size, baseline + g.offset.y * size};
        out.quads.push_back({min, min + g.size * size, g.uvMin, g.uvMax});
      }
      x +=
          g.advance * size + (i + 1 < line.end ? font.Kerning(cps[i], cps[i + 1], face) * size : 0);
    }
  }
  if (maxX < minX) minX = maxX = rect.center().x;
  out.bounds = {{minX, top - blockHeight}, {maxX - minX, blockHeight}};
  return out;
}

}  // namespace render
