// FontAtlas: the interface's TrueType faces baked into one signed-distance-field atlas
// (stb_truetype), so that text stays sharp at every size on screen and on world-space labels:
// the body face (DejaVu Sans), a bold rounded display face for numbers and titles (Comfortaa
// Bold) and the icon font (Material Icons, whose icons sit in the private-use area). Common
// characters are baked at load; any other is baked the first time it is asked for, into the
// room left in the atlas (generation() changes so the texture is uploaded again). Metrics are
// in em units: multiply by the font size to get canvas units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace render {

struct Glyph {
  float advance = 0;          // pen advance, em
  engine::Vec2 offset{0, 0};  // quad's bottom-left from the pen on the baseline, em, +y up
  engine::Vec2 size{0, 0};    // quad size, em (0 for blank glyphs such as space)
  engine::Vec2 uvMin{0, 0};   // atlas texture coordinates of the quad's bottom-left
  engine::Vec2 uvMax{0, 0};   //   and top-right (v grows downwards in the atlas rows)
};

// Debian's fonts-dejavu-core, fonts-comfortaa and fonts-material-design-icons-iconfont.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDisplayFontPath =
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
inline constexpr const char* kIconFontPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

enum class FontFace { Body = 0, Display = 1, Icons = 2 };

// The icon font's code points (U+E000..U+F8FF) always come from the icon face.
inline bool IsIconCodepoint(uint32_t cp) {
  return cp >= 0xE000 && cp <= 0xF8FF;
}

struct FontFiles {
  std::string body = kDefaultFontPath;
  std::string display = kDisplayFontPath;  // empty or unreadable: the body face stands in
  std::string icons = kIconFontPath;       // empty or unreadable: icons draw as '?'
};

class FontAtlas {
 public:
  // Reads and bakes the faces. Null with `error` (file and reason) when the body face cannot be
  // read; a missing display or icon face is said once as a warning and stood in for.
  static std::unique_ptr<FontAtlas> Load(const FontFiles& files, std::string& error);
  // The body face alone (the display face is the body face, no icons).
  static std::unique_ptr<FontAtlas> Load(const std::string& path, std::string& error);
  // Reads the faces without baking: follow with RestoreBaked or BakeStartSet before use.
  static std::unique_ptr<FontAtlas> ReadFaces(const FontFiles& files, std::string& error);

  // The characters baked at load, as bytes that RestoreBaked takes back (the format carries
  // sourceKey() and a checksum).
  std::string SaveBaked() const;
  // Takes a SaveBaked of the same faces and parameters; false (nothing changed) when `bytes` are
  // anything else: other fonts, other parameters, truncated or damaged.
  bool RestoreBaked(std::string_view bytes);
  // Bakes the characters common text uses (what Load does after ReadFaces).
  void BakeStartSet();
  // Hash of the faces' files, which faces stood in, and the bake's parameters.
  uint64_t sourceKey() const { return sourceKey_; }

  // The glyph for `codepoint` in `face` (icons from the icon face whatever `face` says), baked
  // on first use; the replacement '?' for characters the face lacks or when the atlas is full.
  const Glyph& Find(uint32_t codepoint, FontFace face = FontFace::Body) const;
  bool Has(uint32_t codepoint, FontFace face = FontFace::Body) const;
  // Extra advance between two characters, em (usually 0 or negative).
  float Kerning(uint32_t left, uint32_t right, FontFace face = FontFace::Body) const;

  float ascent(FontFace face = FontFace::Body) const;   // em, above the baseline
  float descent(FontFace face = FontFace::Body) const;  // em, negative: below the baseline
  float lineHeight(FontFace face = FontFace::Body) const;

  // R8 distance field: 128 = on the outline, larger inside; rows top first.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Changes whenever glyphs were baked into the atlas after load.
  uint64_t generation() const { return generation_; }
  // Texture coordinate of an always-inside texel, so solid UI quads share the atlas texture.
  engine::Vec2 solidUv() const { return solidUv_; }
  // Distance-field spread: em per unit of the stored 0..1 value, for the shader's edge width.
  float emPerUnit() const { return emPerUnit_; }
  // Em of distance field around each glyph's ink inside its quad.
  float padding() const;

  ~FontAtlas();

  struct Face;  // one TrueType file as stb_truetype reads it

 private:
  FontAtlas();
  // The face that draws `codepoint` when `face` is asked for.
  const Face& FaceFor(uint32_t codepoint, FontFace face) const;
  const Glyph* Bake(const Face& face, uint32_t codepoint) const;
  // An empty atlas: only the solid block, nothing packed.
  void ClearPixels();

  std::vector<std::unique_ptr<Face>> faces_;  // by FontFace; a missing face points elsewhere
  mutable std::unordered_map<uint64_t, Glyph> glyphs_;
  mutable std::unordered_map<uint64_t, float> kerning_;
  int width_ = 0, height_ = 0;
  mutable std::vector<uint8_t> pixels_;
  mutable int packX_ = 0, packY_ = 0, shelf_ = 0;
  mutable uint64_t generation_ = 0;
  engine::Vec2 solidUv_{0, 0};
  float emPerUnit_ = 0;
  uint64_t sourceKey_ = 0;
};

// Decodes UTF-8; malformed bytes become U+FFFD (drawn as '?'), never read past the end.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace render
