// EmojiAtlas: colour emoji (Noto Color Emoji, whose glyphs are colour bitmaps) read with
// FreeType and packed into an RGBA atlas, each the first time it is asked for. Cells are square;
// an emoji keeps its aspect inside its cell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace render {

// Debian's fonts-noto-color-emoji.
inline constexpr const char* kEmojiFontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// The texture name quads use for this atlas (never a file: file names have no '@').
inline constexpr const char* kEmojiTexture = "@emoji";

// Code points drawn from the emoji font rather than the text faces.
inline bool IsEmojiCodepoint(uint32_t cp) {
  return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) || cp == 0x2B50 ||
         cp == 0x2B55;
}

struct EmojiGlyph {
  engine::Vec2 uvMin{0, 0};  // atlas coordinates of the cell's bottom-left
  engine::Vec2 uvMax{0, 0};  //   and top-right (v grows downwards in the rows)
};

class EmojiAtlas {
 public:
  // Null with `error` when FreeType cannot open the font or it holds no colour bitmaps.
  static std::unique_ptr<EmojiAtlas> Load(const std::string& path, std::string& error);
  ~EmojiAtlas();

  // The emoji's cell, baked on first use; null when the font lacks it or the atlas is full.
  const EmojiGlyph* Find(uint32_t codepoint) const;

  // RGBA, straight alpha, rows top first.
  int width() const { return kSize; }
  int height() const { return kSize; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint64_t generation() const { return generation_; }

  static constexpr int kSize = 1024;
  static constexpr int kCell = 64;

 private:
  EmojiAtlas() = default;
  struct Library;
  std::unique_ptr<Library> ft_;
  mutable std::unordered_map<uint32_t, EmojiGlyph> glyphs_;
  mutable std::unordered_map<uint32_t, bool> missing_;
  mutable std::vector<uint8_t> pixels_;
  mutable uint64_t generation_ = 0;
};

}  // namespace render
