// TextureCache: the font atlas texture and the sprite pictures (PNG files under the data
// folder), each uploaded once on first use. A picture that cannot be read draws plain white
// (so its tint still shows) and is reported once in the log.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace render {

class EmojiAtlas;
class FontAtlas;

class TextureCache {
 public:
  TextureCache(const FontAtlas& font, std::string dataRoot, const EmojiAtlas* emoji = nullptr);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  unsigned Atlas();
  // `path` relative to the data folder; empty means the atlas, kEmojiTexture the emoji atlas.
  unsigned Picture(const std::string& path);

 private:
  unsigned White();
  unsigned Emoji();

  const FontAtlas& font_;
  std::string dataRoot_;
  unsigned atlas_ = 0;
  uint64_t atlasGeneration_ = 0;
  const EmojiAtlas* emoji_ = nullptr;
  unsigned emojiTexture_ = 0;
  uint64_t emojiGeneration_ = 0;
  unsigned white_ = 0;
  std::unordered_map<std::string, unsigned> pictures_;
};

}  // namespace render
