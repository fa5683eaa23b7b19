// Sprite asset registration and load-time checks.
#include "engine/media/sprite.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/media/asset_checks.h"

namespace engine {

// Registers the Sprite asset and checks it at load, returning the first problem as text or an
// empty string. An image has its name, its existence and its leading bytes checked in that order,
// since the last step opens the resolved path.
FL_REGISTER_ASSET(Sprite)

namespace {
// A file that cannot be opened or holds fewer than 8 bytes fails the read and gives false.
bool HasPngSignature(const std::string& path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char head[8] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(reinterpret_cast<char*>(head), 8) && std::equal(head, head + 8, kSignature);
}
}  // namespace

std::string Sprite::OnLoaded() {
  if (std::string bad = CheckColor("color", color); !bad.empty()) return bad;
  imagePath_.clear();
  if (hasImage()) {
    // The size test keeps size() - 4 from wrapping and refuses a bare ".png". The match is
    // case-sensitive.
    if (!(image.size() > 4 && image.compare(image.size() - 4, 4, ".png") == 0))
      return "image: '" + image + "' must be a .png file";
    if (std::string bad = ResolveAssetFile(*this, "image", image, imagePath_); !bad.empty())
      return bad;
    if (!HasPngSignature(imagePath_)) return "image: '" + image + "' is not a PNG file";
  }
  if (!(std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0))
    return "size must be positive";
  if (!glyph.empty() && hasImage()) return "give an image or a glyph, not both";
  // Counts bytes, not characters, which leaves room for an emoji made of several code points.
  if (glyph.size() > 16) return "glyph: one character (an icon or an emoji), not a text";
  return {};
}

}  // namespace engine
