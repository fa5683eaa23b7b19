// The emoji atlas of a build without FreeType and the emoji font (the web page, where the font
// alone would outweigh the whole page): there is none, and emoji sprites draw their plain shape.
#include "render/emoji_atlas.h"

namespace render {

struct EmojiAtlas::Library {};

EmojiAtlas::~EmojiAtlas() = default;

std::unique_ptr<EmojiAtlas> EmojiAtlas::Load(const std::string&, std::string& error) {
  error = "this build carries no emoji font";
  return nullptr;
}

const EmojiGlyph* EmojiAtlas::Find(uint32_t) const {
  return nullptr;
}

}  // namespace render
