// SDF baking: 48 px glyphs with a 6 px spread, shelf-packed into a power-of-two-wide atlas.
// The baked set is printable ASCII, Latin-1, the Turkish letters of Latin Extended-A and a few
// symbols the game's labels use; anything else falls back to '?'.
#include "render/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace render {

struct FontAtlas::Info {
  stbtt_fontinfo font;
};

namespace {

constexpr float kBakePixels = 48;  // em size in atlas pixels
constexpr int kPadding = 6;        // spread of the distance field, pixels
constexpr int kAtlasWidth = 1024;
constexpr int kSolidBlock = 4;     // the solid block in the top-left corner

std::vector<uint32_t> BakedSet() {
  std::vector<uint32_t> set;
  for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) set.push_back(c);
  for (uint32_t c : {0x011Eu, 0x011Fu, 0x0130u, 0x0131u, 0x015Eu, 0x015Fu, 0x20ACu, 0x20BAu, 0x2022u,
                     0x2026u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2713u, 0x2605u})
    set.push_back(c);
  return set;
}

}  // namespace

FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the font " + path + " (Debian package fonts-dejavu-core)";
    return nullptr;
  }
  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  atlas->fontFile_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  atlas->info_ = std::make_unique<Info>();
  const unsigned char* data = atlas->fontFile_.data();
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (atlas->fontFile_.size() < 12 || offset < 0 || !stbtt_InitFont(&atlas->info_->font, data, offset)) {
    error = "the font " + path + " is not a TrueType font";
    return nullptr;
  }
  if (!atlas->Bake(error)) {
    error = "the font " + path + ": " + error;
    return nullptr;
  }
  return atlas;
}

bool FontAtlas::Bake(std::string& error) {
  const stbtt_fontinfo& font = info_->font;
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, kBakePixels);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
  const float emPerFontUnit = scale / kBakePixels;
  ascent_ = ascent * emPerFontUnit;
  descent_ = descent * emPerFontUnit;
  lineGap_ = lineGap * emPerFontUnit;
  // onedge 128 and 128/kPadding per pixel: the stored value spans the padding on each side.
  const float distScale = 128.0f / kPadding;
  emPerUnit_ = 255.0f / distScale / kBakePixels;

  struct Baked {
    uint32_t codepoint;
    unsigned char* bitmap;
    int w, h, xoff, yoff;
    float advance;
  };
  std::vector<Baked> baked;
  for (uint32_t cp : BakedSet()) {
    if (stbtt_FindGlyphIndex(&font, static_cast<int>(cp)) == 0) continue;
    Baked b{cp, nullptr, 0, 0, 0, 0, 0};
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font, static_cast<int>(cp), &advance, &bearing);
    b.advance = advance * emPerFontUnit;
    b.bitmap = stbtt_GetCodepointSDF(&font, scale, static_cast<int>(cp), kPadding, 128, distScale,
                                     &b.w, &b.h, &b.xoff, &b.yoff);
    baked.push_back(b);
  }
  // Shelf packing, tallest first, after the solid block.
  std::vector<size_t> order(baked.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return baked[a].h > baked[b].h; });
  struct Place { int x, y; };
  std::vector<Place> places(baked.size());
  int x = kSolidBlock + 1, y = 0, shelf = kSolidBlock + 1;
  for (size_t i : order) {
    const Baked& b = baked[i];
    if (x + b.w + 1 > kAtlasWidth) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    places[i] = {x, y};
    x += b.w + 1;
    shelf = std::max(shelf, b.h + 1);
  }
  width_ = kAtlasWidth;
  height_ = 1;
  while (height_ < y + shelf) height_ *= 2;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  for (int row = 0; row < kSolidBlock; ++row)
    std::fill_n(&pixels_[static_cast<size_t>(row) * width_], kSolidBlock, uint8_t{255});
  solidUv_ = {(kSolidBlock * 0.5f) / width_, (kSolidBlock * 0.5f) / height_};

  for (size_t i = 0; i < baked.size(); ++i) {
    Baked& b = baked[i];
    Glyph g;
    g.advance = b.advance;
    if (b.bitmap) {
      for (int row = 0; row < b.h; ++row)
        std::copy_n(b.bitmap + row * b.w, b.w, &pixels_[static_cast<size_t>(places[i].y + row) * width_ + places[i].x]);
      stbtt_FreeSDF(b.bitmap, nullptr);
      // stb's offsets are in pixels with +y down from the baseline to the bitmap's top row.
      g.offset = {b.xoff / kBakePixels, -(b.yoff + b.h) / kBakePixels};
      g.size = {b.w / kBakePixels, b.h / kBakePixels};
      g.uvMin = {static_cast<float>(places[i].x) / width_, static_cast<float>(places[i].y + b.h) / height_};
      g.uvMax = {static_cast<float>(places[i].x + b.w) / width_, static_cast<float>(places[i].y) / height_};
    }
    glyphs_[b.codepoint] = g;
  }
  if (!Has('?')) {
    error = "it has no '?' glyph";
    return false;
  }
  return true;
}

const Glyph& FontAtlas::Find(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it != glyphs_.end() ? it->second : glyphs_.at('?');
}

float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
  const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, 1.0f);
  const float k = stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right)) * scale;
  kerning_.emplace(key, k);
  return k;
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    size_t extra = 0;
    uint32_t cp = c;
    if (c >= 0x80) {
      if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
      else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
      else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
      else extra = n;  // a stray continuation or invalid lead byte
    }
    bool ok = i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      ok = (s[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace render
