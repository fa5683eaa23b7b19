// FontAtlas: one TrueType font baked once into a signed-distance-field atlas (stb_truetype), so
// that text stays sharp at every size on screen and on world-space labels. Metrics are in em
// units: multiply by the font size to get canvas units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace render {

struct Glyph {
  float advance = 0;            // pen advance, em
  engine::Vec2 offset{0, 0};    // quad's bottom-left from the pen on the baseline, em, +y up
  engine::Vec2 size{0, 0};      // quad size, em (0 for blank glyphs such as space)
  engine::Vec2 uvMin{0, 0};     // atlas texture coordinates of the quad's bottom-left
  engine::Vec2 uvMax{0, 0};     //   and top-right (v grows downwards in the atlas rows)
};

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontAtlas {
 public:
  // Reads and bakes the font. Null with `error` (file and reason) when it cannot.
  static std::unique_ptr<FontAtlas> Load(const std::string& path, std::string& error);

  // The glyph for `codepoint`, or the replacement '?' for characters outside the baked set.
  const Glyph& Find(uint32_t codepoint) const;
  bool Has(uint32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
  // Extra advance between two characters, em (usually 0 or negative).
  float Kerning(uint32_t left, uint32_t right) const;

  float ascent() const { return ascent_; }    // em, above the baseline
  float descent() const { return descent_; }  // em, negative: below the baseline
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }

  // R8 distance field: 128 = on the outline, larger inside; rows top first.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Texture coordinate of an always-inside texel, so solid UI quads share the atlas texture.
  engine::Vec2 solidUv() const { return solidUv_; }
  // Distance-field spread: em per unit of the stored 0..1 value, for the shader's edge width.
  float emPerUnit() const { return emPerUnit_; }

  ~FontAtlas();

 private:
  FontAtlas() = default;
  bool Bake(std::string& error);

  std::vector<uint8_t> fontFile_;
  struct Info;
  std::unique_ptr<Info> info_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  mutable std::unordered_map<uint64_t, float> kerning_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  engine::Vec2 solidUv_{0, 0};
  float emPerUnit_ = 0;
};

// Decodes UTF-8; malformed bytes become U+FFFD (drawn as '?'), never read past the end.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace render
