// SDF baking: 48 px glyphs with a 6 px spread, shelf-packed into a 1024 x 1024 atlas. At load
// the body face bakes printable ASCII, Latin-1, the Turkish letters of Latin Extended-A and a
// few symbols the game's labels use, the display face ASCII; the rest comes on demand.
#include "render/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace render {

// `info` keeps a pointer into the bytes of `file` instead of a copy, so once stbtt_InitFont has
// run, `file` must be neither resized nor reassigned while the face is in use.
struct FontAtlas::Face {
  int index = 0;  // FontFace of the file this face reads (a stand-in reads another's)
  std::vector<uint8_t> file;
  stbtt_fontinfo info;
  float scale = 0;  // font units to atlas pixels
  // These are in em, already scaled by ReadFace, while `scale` gives atlas pixels.
  float ascent = 0, descent = 0, lineGap = 0;
};

namespace {

constexpr float kBakePixels = 48;  // em size in atlas pixels
constexpr int kPadding = 6;        // spread of the distance field, pixels
constexpr int kAtlasSize = 1024;
constexpr int kSolidBlock = 4;                   // the solid block in the top-left corner
// One pixel is worth 128 / 6 = 21.33 levels: the stored value falls from 128 on the outline to 0
// six pixels outside it, and nears 255 six pixels inside.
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

// The face sits in the upper 32 bits and the character in the lower: 'A' (0x41) of face 1 is
// 0x100000041. RestoreBaked shifts the face back out, so a change here changes the saved format
// too.
uint64_t Key(int face, uint32_t cp) {
  return (static_cast<uint64_t>(face) << 32) | cp;
}

// The saved bake's format: change it with the layout of BakeHeader or BakedGlyph.
constexpr uint32_t kBakeFormat = 1;
constexpr char kBakeMagic[8] = {'F', 'L', 'A', 'T', 'L', 'A', 'S', '\0'};
// Bounds the table size worked out from a header before its hash is checked: 65536 entries of 48
// bytes are 3 MiB.
constexpr uint32_t kMaxBakedGlyphs = 1u << 16;
// Hashed into the source key by ReadFaces, so a change to one of these values makes earlier bakes
// stop matching.
constexpr float kBakeParameters[] = {kBakePixels, kPadding, kAtlasSize, kSolidBlock, kDistScale};

// Written to the file as raw memory, so the member order is the file layout.
struct BakeHeader {
  char magic[8] = {};
  uint32_t format = kBakeFormat;
  uint32_t glyphs = 0;
  uint64_t key = 0;
  int32_t width = 0, height = 0;
  int32_t packX = 0, packY = 0, shelf = 0;
  // Fills what would be padding at the end of the struct. Padding bytes have no set value, and
  // they would reach both the file and its hash.
  int32_t unused = 0;
};

struct BakedGlyph {
  uint64_t key = 0;
  float values[9] = {};  // advance, offset, size, uvMin, uvMax
  // Brings the struct to a full 48 bytes, for the same reason as in BakeHeader.
  float unused = 0;
};

// FNV-1a's step over eight bytes at a time (the font files are a megabyte), continued from `seed`.
uint64_t Hash(uint64_t seed, const void* data, size_t size) {
  // Passing one result as the next seed chains several blocks into one key, in which their order
  // counts.
  uint64_t h = seed ^ 0xcbf29ce484222325ull;
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word = 0;
    // Copied rather than read through a cast pointer, as `p` need not be aligned for a 64-bit
    // read.
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * 0x100000001b3ull;
    // Multiplication carries changes only towards the high bits; this folds them back into the low
    // ones.
    h ^= h >> 29;
  }
  // The last 0 to 7 bytes go in singly: 20 bytes are two words and four single steps.
  for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

template <typename T>
void Append(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads a TrueType file into `face`; the reason when it cannot.
std::string ReadFace(const std::string& path, FontAtlas::Face& face) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open the font " + path;
  face.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const unsigned char* data = face.file.data();
  // stb_truetype is given no length, so a file too short for the 12-byte header is turned down
  // before its first read. Index 0 takes the first font of a collection.
  const int offset = face.file.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || !stbtt_InitFont(&face.info, data, offset))
    return "the font " + path + " is not a TrueType font";
  face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, kBakePixels);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
  // This is one font unit in em. With 2048 units to the em, `scale` is 48 / 2048, `em` is 1 /
  // 2048, and an ascent of 1536 units becomes 0.75.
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
  // FontFiles starts out with the default paths, so without these two calls the display and icon
  // fonts would be read as well.
  files.display.clear();
  files.icons.clear();
  return Load(files, error);
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const FontFiles& files, std::string& error) {
  std::unique_ptr<FontAtlas> atlas = ReadFaces(files, error);
  if (atlas) atlas->BakeStartSet();
  return atlas;
}

// The key takes in the parameters, the start set and then the three faces in order. The atlas
// returned holds only the solid block: until '?' is baked or restored, Find has no replacement to
// give and its glyphs_.at throws for a missing character.
std::unique_ptr<FontAtlas> FontAtlas::ReadFaces(const FontFiles& files, std::string& error) {
  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  const std::string* paths[] = {&files.body, &files.display, &files.icons};
  const std::vector<uint32_t> startSet = BodySet();
  uint64_t key = Hash(kBakeFormat, kBakeParameters, sizeof kBakeParameters);
  key = Hash(key, startSet.data(), startSet.size() * sizeof startSet[0]);
  for (int i = 0; i < 3; ++i) {
    auto face = std::make_unique<Face>();
    face->index = i;
    // An empty path counts as a missing face but is left out of the warnings below, since the
    // caller chose it.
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
      // A null entry keeps the later faces at their FontFace index; FaceFor turns it into the body
      // face.
      face = nullptr;
    }
    // A stand-in face changes what the atlas holds as much as another file does.
    key = face ? Hash(key, face->file.data(), face->file.size()) : Hash(key, "none", 4);
    atlas->faces_.push_back(std::move(face));
  }
  // Find falls back on this glyph, so a body font without it cannot be used at all.
  if (stbtt_FindGlyphIndex(&atlas->faces_[0]->info, '?') == 0) {
    error = "the font " + files.body + ": it has no '?' glyph";
    return nullptr;
  }
  atlas->sourceKey_ = key;
  atlas->width_ = atlas->height_ = kAtlasSize;
  // The middle of the 4 x 4 block, texel position (2, 2): even a linear filter blends only texels
  // of value 255 there.
  atlas->solidUv_ = {(kSolidBlock * 0.5f) / kAtlasSize, (kSolidBlock * 0.5f) / kAtlasSize};
  // A stored step of 0..1 is 255 levels, or 255 / 21.33 = 11.95 pixels, which is about 0.249 em at
  // 48 pixels to the em.
  atlas->emPerUnit_ = 255.0f / kDistScale / kBakePixels;
  atlas->ClearPixels();
  return atlas;
}

void FontAtlas::ClearPixels() {
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  for (int row = 0; row < kSolidBlock; ++row)
    std::fill_n(&pixels_[static_cast<size_t>(row) * width_], kSolidBlock, uint8_t{255});
  // References handed out by Find die here. kerning_ stays, as it depends on the fonts and not on
  // the packing.
  glyphs_.clear();
  // Packing starts at x = 5, one texel clear of the block, and a shelf height of 5 keeps the next
  // shelf below it.
  packX_ = kSolidBlock + 1;
  packY_ = 0;
  shelf_ = kSolidBlock + 1;
}

// '?' is baked first, while there is certainly room, so that each Find after it has its
// replacement.
void FontAtlas::BakeStartSet() {
  ClearPixels();
  Bake(*faces_[0], '?');
  for (uint32_t cp : BodySet()) Find(cp, FontFace::Body);
  if (faces_[1])
    for (uint32_t cp = 32; cp < 127; ++cp) Find(cp, FontFace::Display);
  // Bake has been counting up; starting from 0 gives a fresh bake the same generation as a
  // restored one.
  generation_ = 0;
}

// Layout: header, glyph table, pixels, then a hash of everything before it. Native byte order
// and float layout: a bake is read back on the machine kind that wrote it.
std::string FontAtlas::SaveBaked() const {
  BakeHeader header;
  std::memcpy(header.magic, kBakeMagic, sizeof header.magic);
  header.key = sourceKey_;
  header.width = width_;
  header.height = height_;
  header.packX = packX_;
  header.packY = packY_;
  header.shelf = shelf_;
  // All of glyphs_ is saved, with characters baked on demand and those remembered as '?'. Kerning
  // is left out and is worked out again when asked for.
  header.glyphs = static_cast<uint32_t>(glyphs_.size());
  std::string out;
  Append(out, header);
  // Sorted, so that the same bake always gives the same bytes.
  std::vector<std::pair<uint64_t, Glyph>> sorted(glyphs_.begin(), glyphs_.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, g] : sorted) {
    BakedGlyph b{key,
                 {g.advance, g.offset.x, g.offset.y, g.size.x, g.size.y, g.uvMin.x, g.uvMin.y,
                  g.uvMax.x, g.uvMax.y}};
    Append(out, b);
  }
  out.append(reinterpret_cast<const char*>(pixels_.data()), pixels_.size());
  // The hash is computed before Append lengthens `out`, so it covers everything but itself.
  Append(out, Hash(kBakeFormat, out.data(), out.size()));
  return out;
}

// Needs the size and source key set by ReadFaces. Each check comes before the first write to a
// member, which is how a refusal leaves the atlas as it was.
bool FontAtlas::RestoreBaked(std::string_view bytes) {
  BakeHeader header;
  if (bytes.size() < sizeof header + sizeof(uint64_t)) return false;
  std::memcpy(&header, bytes.data(), sizeof header);
  const size_t pixelCount = static_cast<size_t>(width_) * height_;
  if (std::memcmp(header.magic, kBakeMagic, sizeof header.magic) != 0 ||
      header.format != kBakeFormat || header.key != sourceKey_ || header.width != width_ ||
      header.height != height_ || header.glyphs > kMaxBakedGlyphs)
    return false;
  const size_t glyphBytes = static_cast<size_t>(header.glyphs) * sizeof(BakedGlyph);
  const size_t body = sizeof header + glyphBytes + pixelCount;
  // The size must match exactly: 300 glyphs take 48 + 14400 + 1048576 + 8 = 1063032 bytes. The
  // reads below rely on this.
  if (bytes.size() != body + sizeof(uint64_t)) return false;
  uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + body, sizeof stored);
  if (stored != Hash(kBakeFormat, bytes.data(), body)) return false;
  // Bake computes its write position in pixels_ from these values, so they must lie inside the
  // atlas.
  const bool packInside = header.packX >= 0 && header.packX <= width_ && header.packY >= 0 &&
                          header.packY <= height_ && header.shelf >= 0 && header.shelf <= height_;
  if (!packInside) return false;
  std::unordered_map<uint64_t, Glyph> glyphs;
  for (uint32_t i = 0; i < header.glyphs; ++i) {
    BakedGlyph b;
    std::memcpy(&b, bytes.data() + sizeof header + i * sizeof b, sizeof b);
    const float* f = b.values;
    // The upper half of the key must name one of the three faces.
    if ((b.key >> 32) >= faces_.size() ||
        !std::all_of(f, f + 9, [](float v) { return std::isfinite(v); }))
      return false;
    // Values 5 to 8 are the texture coordinates. The offsets before them may well be negative.
    for (int k = 5; k < 9; ++k)
      if (f[k] < 0 || f[k] > 1) return false;
    Glyph g;
    g.advance = f[0];
    g.offset = {f[1], f[2]};
    g.size = {f[3], f[4]};
    g.uvMin = {f[5], f[6]};
    g.uvMax = {f[7], f[8]};
    glyphs.emplace(b.key, g);
  }
  // Find takes '?' with at(), which would throw without this entry.
  if (!glyphs.count(Key(0, '?'))) return false;
  glyphs_ = std::move(glyphs);
  const auto* pixels = reinterpret_cast<const uint8_t*>(bytes.data() + sizeof header + glyphBytes);
  pixels_.assign(pixels, pixels + pixelCount);
  packX_ = header.packX;
  packY_ = header.packY;
  shelf_ = header.shelf;
  generation_ = 0;
  return true;
}

const FontAtlas::Face& FontAtlas::FaceFor(uint32_t codepoint, FontFace face) const {
  int i = IsIconCodepoint(codepoint) ? static_cast<int>(FontFace::Icons) : static_cast<int>(face);
  if (i == static_cast<int>(FontFace::Icons) && !IsIconCodepoint(codepoint)) i = 0;
  if (!faces_[i]) i = 0;
  return *faces_[i];
}

// Null when the face lacks the character or the atlas has no room left.
const Glyph* FontAtlas::Bake(const Face& face, uint32_t cp) const {
  // Index 0 is the font's own "missing glyph" box, which is not wanted in the atlas.
  if (stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp)) == 0) return nullptr;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(cp), &advance, &bearing);
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* bitmap = stbtt_GetCodepointSDF(&face.info, face.scale, static_cast<int>(cp),
                                                kPadding, 128, kDistScale, &w, &h, &xoff, &yoff);
  Glyph g;
  g.advance = advance * face.scale / kBakePixels;
  // There is no bitmap for a blank such as space: it takes no room, and its entry has an advance
  // and a size of 0.
  if (bitmap) {
    // Opens a new shelf under the tallest glyph of this one. At packX_ 1000 a glyph 30 wide needs
    // 1031 > 1024, so it moves down.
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
    // Rows run top first, so the quad's bottom edge takes the larger v, packY_ + h.
    g.uvMin = {static_cast<float>(packX_) / width_, static_cast<float>(packY_ + h) / height_};
    g.uvMax = {static_cast<float>(packX_ + w) / width_, static_cast<float>(packY_) / height_};
    // The spare texel to the right and below keeps a linear filter from mixing in the neighbouring
    // glyph.
    packX_ += w + 1;
    shelf_ = std::max(shelf_, h + 1);
    // Counted only when pixels changed, so a blank glyph causes no new upload.
    ++generation_;
  }
  // Elements of an unordered_map stay in place when it grows, so this pointer outlasts later
  // bakes.
  return &glyphs_.emplace(Key(face.index, cp), g).first->second;
}

// Although const, this may write to glyphs_, pixels_ and the packing position, so threads sharing
// an atlas need a lock around it.
const Glyph& FontAtlas::Find(uint32_t codepoint, FontFace face) const {
  const Face& f = FaceFor(codepoint, face);
  if (auto it = glyphs_.find(Key(f.index, codepoint)); it != glyphs_.end()) return it->second;
  if (const Glyph* baked = Bake(f, codepoint)) return *baked;
  // Remembered as the replacement, so a missing character is looked for once.
  const Glyph& replacement = glyphs_.at(Key(0, '?'));
  // A full atlas ends here too: the character then stays '?' even if a smaller glyph would still
  // fit.
  return glyphs_.emplace(Key(f.index, codepoint), replacement).first->second;
}

// Asks the font and not the atlas: nothing is baked, and a character that found no room still
// counts as present.
bool FontAtlas::Has(uint32_t codepoint, FontFace face) const {
  const Face& f = FaceFor(codepoint, face);
  return stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint)) != 0;
}

float FontAtlas::Kerning(uint32_t left, uint32_t right, FontFace face) const {
  const Face& f = FaceFor(left, face);
  if (&f != &FaceFor(right, face)) return 0;
  // Code points need 21 bits, so `right`, `left` from bit 30 and the face from bit 60 do not
  // overlap.
  const uint64_t key =
      (static_cast<uint64_t>(f.index) << 60) ^ (static_cast<uint64_t>(left) << 30) ^ right;
  auto it = kerning_.find(key);
  if (it != kerning_.end()) return it->second;
  const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
  const float k =
      stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left), static_cast<int>(right)) *
      scale;
  // Zeros are stored as well, so each pair is looked up in the font once.
  kerning_.emplace(key, k);
  return k;
}

float FontAtlas::padding() const {
  // 6 / 48 = 0.125 em.
  return kPadding / kBakePixels;
}

float FontAtlas::ascent(FontFace face) const {
  // Code point 0 is no icon, so asking for Icons gives the body face's metrics, here and in the
  // two methods below.
  return FaceFor(0, face).ascent;
}
float FontAtlas::descent(FontFace face) const {
  return FaceFor(0, face).descent;
}
float FontAtlas::lineHeight(FontFace face) const {
  const Face& f = FaceFor(0, face);
  // `descent` is negative, so subtracting it adds: 0.75 - (-0.25) + 0.05 = 1.05 em.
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
    // Checks that the whole sequence lies inside the text. An invalid lead byte has set `extra` to
    // n, which always fails here.
    bool ok = i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      ok = (s[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so a valid character after a broken sequence survives: E2 82 41
      // gives U+FFFD, U+FFFD, 'A'.
      ++i;
      continue;
    }
    // E2 82 AC arrives here as 0x2, then 0x82, then 0x20AC, the euro sign.
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace render
