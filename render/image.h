// Image: an RGBA8 picture held top row first (as a PNG stores it), and its PNG file output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 = top of the picture

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  // (x, y) with y = 0 at the top; out-of-range reads give transparent black.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 c);
  // Reverses the rows in place (GL reads bottom row first).
  void FlipRows();
};

// Encodes `image` as PNG and writes it to `path` through a temporary file renamed into place, so
// a failed write never leaves a half file. False + `error` (what failed and why) otherwise.
bool WritePng(const Image& image, const std::string& path, std::string& error);
// PNG bytes of `image` (empty on failure).
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace render
