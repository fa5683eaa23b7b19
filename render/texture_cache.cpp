// Texture uploads. PNGs are decoded by stb_image (in Debian's libstb) as RGBA8, top row first,
// which is also how the quads' picture coordinates expect them.
#include "render/texture_cache.h"

#include <stb_image.h>

#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "render/emoji_atlas.h"
#include "render/font_atlas.h"
#include "render/gl.h"

namespace render {
namespace {

// Creates GL textures on demand and hands out their names. Picture is the general entry: it sends
// the two atlas keys to Atlas and Emoji, and looks up or loads a file for other paths. The atlases
// are filled again in place when their generation number has moved on, so their texture names stay
// the same. All of it, the destructor included, needs the GL context to be current, and uploads
// leave their texture bound.
unsigned Upload(int width, int height, GLenum format, const void* pixels) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL's default alignment of 4 would misread tightly packed one-byte pixels: a row 5 wide would
  // be taken as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
  glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
  // the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

TextureCache::TextureCache(const FontAtlas& font, std::string dataRoot, const EmojiAtlas* emoji)
    : font_(font), dataRoot_(std::move(dataRoot)), emoji_(emoji) {}

TextureCache::~TextureCache() {
  // Unreadable pictures share white_ under their own paths; it is deleted once, below.
  for (auto& [path, texture] : pictures_)
    if (texture != white_) glDeleteTextures(1, &texture);
  if (atlas_) glDeleteTextures(1, &atlas_);
  if (emojiTexture_) glDeleteTextures(1, &emojiTexture_);
  if (white_) glDeleteTextures(1, &white_);
}

unsigned TextureCache::Atlas() {
  if (!atlas_) {
    atlas_ = Upload(font_.width(), font_.height(), GL_RED, font_.pixels().data());
  } else if (atlasGeneration_ != font_.generation()) {
    // Glyphs baked since the last upload (a new icon or character).
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Writes into the existing storage, so the atlas must keep the width and height it had at the
    // first upload.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font_.width(), font_.height(), GL_RED, GL_UNSIGNED_BYTE,
                    font_.pixels().data());
  }
  atlasGeneration_ = font_.generation();
  return atlas_;
}

unsigned TextureCache::White() {
  const unsigned char pixel[4] = {255, 255, 255, 255};
  if (!white_) white_ = Upload(1, 1, GL_RGBA, pixel);
  return white_;
}

unsigned TextureCache::Emoji() {
  if (!emoji_) return White();
  if (!emojiTexture_) {
    emojiTexture_ = Upload(emoji_->width(), emoji_->height(), GL_RGBA, emoji_->pixels().data());
  } else if (emojiGeneration_ != emoji_->generation()) {
    glBindTexture(GL_TEXTURE_2D, emojiTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, emoji_->width(), emoji_->height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, emoji_->pixels().data());
  }
  emojiGeneration_ = emoji_->generation();
  return emojiTexture_;
}

unsigned TextureCache::Picture(const std::string& path) {
  if (path.empty()) return Atlas();
  if (path == kEmojiTexture) return Emoji();
  if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
  const std::string file = (std::filesystem::path(dataRoot_) / path).string();
  int width = 0, height = 0, channels = 0;
  // The 4 forces RGBA whatever the file holds; channels receives the file's own count and is not
  // used.
  unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  unsigned texture = 0;
  if (pixels) {
    texture = Upload(width, height, GL_RGBA, pixels);
    stbi_image_free(pixels);
  } else {
    engine::Log::Warning("renderer: cannot read the picture " + file + " (" +
                         stbi_failure_reason() + "); drawing it plain");
    texture = White();
  }
  // Failures are stored too, so a bad path is neither read from disk nor logged again.
  pictures_.emplace(path, texture);
  return texture;
}

}  // namespace render
