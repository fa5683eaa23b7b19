// Emoji baking: FreeType loads the colour bitmap strike (BGRA, premultiplied) and we box-filter it
// down into a 64-pixel cell with straight alpha, as the quad shader's pictures expect.
#include "render/emoji_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace render {

// Frees the face before the library that owns it. Either may still be null when Load stops
// halfway, hence the checks.
struct EmojiAtlas::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// Defined here, after Library, because destroying ft_ needs the complete type.
EmojiAtlas::~EmojiAtlas() = default;

std::unique_ptr<EmojiAtlas> EmojiAtlas::Load(const std::string& path, std::string& error) {
  std::unique_ptr<EmojiAtlas> atlas(new EmojiAtlas());
  atlas->ft_ = std::make_unique<Library>();
  Library& ft = *atlas->ft_;
  if (FT_Init_FreeType(&ft.library)) {
    error = "FreeType cannot start";
    return nullptr;
  }
  if (FT_New_Face(ft.library, path.c_str(), 0, &ft.face)) {
    error = "cannot open the emoji font " + path + " (Debian package fonts-noto-color-emoji)";
    return nullptr;
  }
  // FT_Select_Size returns nonzero on failure. It picks the first bitmap strike, which later glyph
  // loads use.
  if (!FT_HAS_COLOR(ft.face) || !FT_HAS_FIXED_SIZES(ft.face) || FT_Select_Size(ft.face, 0)) {
    error = "the emoji font " + path + " has no colour bitmaps";
    return nullptr;
  }
  // All zero is fully transparent, so the margins around a glyph need no writing.
  atlas->pixels_.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
  return atlas;
}

// Bakes a glyph on its first request and answers later ones from glyphs_. Failures go into
// missing_, so the font is not asked twice; once the cells run out, new code points land there
// too.
const EmojiGlyph* EmojiAtlas::Find(uint32_t cp) const {
  if (auto it = glyphs_.find(cp); it != glyphs_.end()) return &it->second;
  if (missing_.count(cp)) return nullptr;
  FT_Face face = ft_->face;
  const int perRow = kSize / kCell;
  // Cells fill in order, one per baked glyph.
  const int cells = static_cast<int>(glyphs_.size());
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  if (!index || cells >= perRow * perRow || FT_Load_Glyph(face, index, FT_LOAD_COLOR) ||
      face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
    missing_[cp] = true;
    return nullptr;
  }
  const FT_Bitmap& bm = face->glyph->bitmap;
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  // The longer side fills the cell and the other keeps its proportion, centred: 128 x 96 in a
  // 64-pixel cell becomes 64 x 48 with 8 rows free above and below.
  const float scale = static_cast<float>(kCell) / std::max(w, h);
  const int outW = std::max(1, static_cast<int>(w * scale)),
            outH = std::max(1, static_cast<int>(h * scale));
  const int cellX = (cells % perRow) * kCell, cellY = (cells / perRow) * kCell;
  const int offX = (kCell - outW) / 2, offY = (kCell - outH) / 2;
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x) {
      // The source pixels that fall into this output pixel, averaged premultiplied.
      const int x0 = static_cast<int>(x / scale),
                x1 = std::max(x0 + 1, static_cast<int>((x + 1) / scale));
      const int y0 = static_cast<int>(y / scale),
                y1 = std::max(y0 + 1, static_cast<int>((y + 1) / scale));
      float sum[4] = {0, 0, 0, 0};
      int n = 0;
      for (int sy = y0; sy < std::min(y1, h); ++sy)
        for (int sx = x0; sx < std::min(x1, w); ++sx, ++n) {
          // Rows are pitch bytes apart, which may be more than the width times 4.
          const uint8_t* p = bm.buffer + sy * bm.pitch + sx * 4;  // B, G, R, A
          sum[0] += p[2];
          sum[1] += p[1];
          sum[2] += p[0];
          sum[3] += p[3];
        }
      if (n == 0) continue;
      uint8_t* out =
          &pixels_[(static_cast<size_t>(cellY + offY + y) * kSize + cellX + offX + x) * 4];
      // Dividing by alpha undoes the premultiplication: a mean colour of 64 at alpha 128 becomes
      // 127. Zero alpha would divide by zero, so it stores black.
      const float a = sum[3] / n;
      for (int c = 0; c < 3; ++c)
        out[c] = a > 0 ? static_cast<uint8_t>(std::min(255.0f, sum[c] / n * 255 / a)) : 0;
      out[3] = static_cast<uint8_t>(a);
    }
  EmojiGlyph g;
  // Pixel rows run from the top down, so uvMin takes the cell's lower edge, with the larger v, and
  // uvMax the upper one. The whole cell is covered, margins included.
  g.uvMin = {static_cast<float>(cellX) / kSize, static_cast<float>(cellY + kCell) / kSize};
  g.uvMax = {static_cast<float>(cellX + kCell) / kSize, static_cast<float>(cellY) / kSize};
  // Advances only when a new glyph was written to pixels_, not on cached or failed lookups.
  ++generation_;
  return &glyphs_.emplace(cp, g).first->second;
}

}  // namespace render
