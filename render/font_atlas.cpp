// SDF baking: 48 px glyphs with a 6 px spread, shelf-packed into a 1024 x 1024 atlas. At load
// the body face bakes printable ASCII, Latin-1, the Turkish letters of Latin Extended-A and a
// few symbols the game's labels use, the display face ASCII; the rest comes on demand.
#include "render/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace render {

struct FontAtlas::Face {
  int index = 0;  // FontFace of the file this face reads (a stand-in reads another's)
  std::vector<uint8_t> file;
  stbtt_fontinfo info;
  float scale = 0;  // font units to atlas pixels
  float ascent = 0, descent = 0, lineGap = 0;
};

namespace {

constexpr float kBakePixels = 48;  // em size in atlas pixels
constexpr int kPadding = 6;        // spread of the distance field, pixels
constexpr int kAtlasSize = 1024;
constexpr int kSolidBlock = 4;                   // the solid block in the top-left corner
constexpr float kDistScale = 128.0f / kPadding;  // onedge 128: the stored value spans the padding

std::vector<uint32_t> BodySet() {
  std::vector<uint32_t> set;
  for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) set.push_back(c);
  for (uint32_t c : {0x011Eu, 0x011Fu, 0x0130u, 0x0131u, 0x015Eu, 0x015Fu, 0x20ACu, 0x20BAu,
                     0x2022u, 0x2026u, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2713u, 0x2605u})
    set.push_back(c);
  return set;
}

uint64_t Key(int face, uint32_t cp) {
  return (static_cast<uint64_t>(face) << 32) | cp;
}

// Reads a TrueType file into `face`; the reason when it cannot.
std::string ReadFace(const std::string& path, FontAtlas::Face& face) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open the font " + path;
  face.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const unsigned char* data = face.file.data();
  const int offset = face.file.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&face.info, data, offset))
    return "the font " + path + " is not a TrueType font";
  face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, kBakePixels);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
  const float em = face.scale / kBakePixels;
  face.ascent = ascent * em;
  face.descent = descent * em;
  face.lineGap = lineGap * em;
  return {};
}
}  // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& path, std::string& error) {
  FontFiles files;
  files.body = path;
  files.display.clear();
  files.icons.clear();
  return Load(files, error);
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const FontFiles& files, std::string& error) {
  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  const std::string* paths[] = {&files.body, &files.display, &files.icons};
  for (int i = 0; i < 3; ++i) {
    auto face = std::make_unique<Face>();
    face->index = i;
    std::string problem = paths[i]->empty() ? "none given" : ReadFace(*paths[i], *face);
    if (!problem.empty()) {
      if (i == 0) {
        error = problem +
                (problem.rfind("cannot open", 0) == 0 ? " (Debian package fonts-dejavu-core)" : "");
        return nullptr;
      }
      if (!paths[i]->empty())
        engine::Log::Warning("renderer: " + problem +
                             (i == 1 ? "; titles use the body font" : "; icons draw as '?'"));
      face = nullptr;
    }
    atlas->faces_.push_back(std::move(face));
  }
  atlas->width_ = atlas->height_ = kAtlasSize;
  atlas->pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  for (int row = 0; row < kSolidBlock; ++row)
    std::fill_n(&atlas->pixels_[static_cast<size_t>(row) * kAtlasSize], kSolidBlock, uint8_t{255});
  atlas->solidUv_ = {(kSolidBlock * 0.5f) / kAtlasSize, (kSolidBlock * 0.5f) / kAtlasSize};
  atlas->packX_ = kSolidBlock + 1;
  atlas->shelf_ = kSolidBlock + 1;
  atlas->emPerUnit_ = 255.0f / kDistScale / kBakePixels;
  const Face& body = *atlas->faces_[0];
  if (!atlas->Bake(body, '?')) {
    error = "the font " + files.body + ": it has no '?' glyph";
    return nullptr;
  }
  for (uint32_t cp : BodySet()) atlas->Find(cp, FontFace::Body);
  if (atlas->faces_[1])
    for (uint32_t cp = 32; cp < 127; ++cp) atlas->Find(cp, FontFace::Display);
  atlas->generation_ = 0;
  return atlas;
}

const FontAtlas::Face& FontAtlas::FaceFor(uint32_t codepoint, FontFace face) const {
  int i = IsIconCodepoint(codepoint) ? static_cast<int>(FontFace::Icons) : static_cast<int>(face);
  if (i == static_cast<int>(FontFace::Icons) && !IsIconCodepoint(codepoint)) i = 0;
  if (!faces_[i]) i = 0;
  return *faces_[i];
}

// Null when the face lacks the character or the atlas has no room left.
const Glyph* FontAtlas::Bake(const Face& face, uint32_t cp) const {
  if (stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp)) == 0) return nullptr;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(cp), &advance, &bearing);
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* bitmap = stbtt_GetCodepointSDF(&face.info, face.scale, static_cast<int>(cp),
                                                kPadding, 128, kDistScale, &w, &h, &xoff, &yoff);
  Glyph g;
  g.advance = advance * face.scale / kBakePixels;
  if (bitmap) {
    if (packX_ + w + 1 > width_) {
      packX_ = 0;
      packY_ += shelf_;
      shelf_ = 0;
    }
    if (packY_ + h > height_) {
      stbtt_FreeSDF(bitmap, nullptr);
      return nullptr;
    }
    for (int row = 0; row < h; ++row)
      std::copy_n(bitmap + row * w, w,
                  &pixels_[static_cast<size_t>(packY_ + row) * width_ + packX_]);
    stbtt_FreeSDF(bitmap, nullptr);
    // stb's offsets are in pixels with +y down from the baseline to the bitmap's top row.
    g.offset = {xoff / kBakePixels, -(yoff + h) / kBakePixels};
    g.size = {w / kBakePixels, h / kBakePixels};
    g.uvMin = {static_cast<float>(packX_) / width_, static_cast<float>(packY_ + h) / height_};
    g.uvMax = {static_cast<float>(packX_ + w) / width_, static_cast<float>(packY_) / height_};
    packX_ += w + 1;
    shelf_ = std::max(shelf_, h + 1);
    ++generation_;
  }
  return &glyphs_.emplace(Key(face.index, cp), g).first->second;
}

const Glyph& FontAtlas::Find(uint32_t codepoint, FontFace face) const {
  const Face& f = FaceFor(codepoint, face);
  if (auto it = glyphs_.find(Key(f.index, codepoint)); it != glyphs_.end()) return it->second;
  if (const Glyph* baked = Bake(f, codepoint)) return *baked;
  // Remembered as the replacement, so a missing character is looked for once.
  const Glyph& replacement = glyphs_.at(Key(0, '?'));
  return glyphs_.emplace(Key(f.index, codepoint), replacement).first->second;
}

bool FontAtlas::Has(uint32_t codepoint, FontFace face) const {
  const Face& f = FaceFor(codepoint, face);
  return stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint)) != 0;
}

float FontAtlas::Kerning(uint32_t left, uint32_t right, FontFace face) const {
  const Face& f = FaceFor(left, face);
  if (&f != &FaceFor(right, face)) return 0;
  const uint64_t key =
      (static_cast<uint64_t>(f.index) << 60) ^ (static_cast<uint64_t>(left) << 30) ^ right;
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
  const float k =
      stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left), static_cast<int>(right)) *
      scale;
  kerning_.emplace(key, k);
  return k;
}

float FontAtlas::padding() const {
  return kPadding / kBakePixels;
}

float FontAtlas::ascent(FontFace face) const {
  return FaceFor(0, face).ascent;
}
float FontAtlas::descent(FontFace face) const {
  return FaceFor(0, face).descent;
}
float FontAtlas::lineHeight(FontFace face) const {
  const Face& f = FaceFor(0, face);
  return f.ascent - f.descent + f.lineGap;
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
      if ((c & 0xE0) == 0xC0)
        extra = 1, cp = c & 0x1F;
      else if ((c & 0xF0) == 0xE0)
        extra = 2, cp = c & 0x0F;
      else if ((c & 0xF8) == 0xF0)
        extra = 3, cp = c & 0x07;
      else
        extra = n;  // a stray continuation or invalid lead byte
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
