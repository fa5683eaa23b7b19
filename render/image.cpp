// PNG output through stb_image_write (implementation compiled into Debian's libstb).
#include "render/image.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace render {

// Pixels sit in one row-major byte array, four bytes each, and coordinates outside the picture are
// ignored on both reads and writes. Saving runs in two stages: EncodePng builds the whole PNG in
// memory, then WritePng puts those bytes on disk, so an image that cannot be encoded touches no
// file.
Rgba8 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // Widened before multiplying, so the offset is not computed in int: at width 4, (1, 2) starts at
  // byte (2 * 4 + 1) * 4 = 36.
  uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::FlipRows() {
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> row(stride);
  // With 5 rows this swaps 0 with 4 and 1 with 3; row 2 stays put.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = &rgba[top * stride];
    uint8_t* b = &rgba[bottom * stride];
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    return out;
  // Captures nothing, so it converts to the plain function pointer stb takes; the vector arrives
  // through context.
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
  };
  // Bytes appended before a failure are dropped, since callers read empty as failure.
  if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(),
                              image.width * 4))
    out.clear();
  return out;
}

bool WritePng(const Image& image, const std::string& path, std::string& error) {
  std::vector<uint8_t> png = EncodePng(image);
  if (png.empty()) {
    error = "cannot encode a " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " image as PNG";
    return false;
  }
  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing flushes buffered bytes, so a full disk may show only here.
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message is taken before remove overwrites ec.
    error = "cannot write " + path + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace render
