// RecordWriter / RecordReader: the bytes of one saved-world record. Fixed-width little-endian
// numbers, so a record reads the same on every machine; the reader checks every length against
// what is left, so a damaged or foreign record fails cleanly instead of reading past its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace game::persistence {

class RecordWriter {
 public:
  // Starts over, keeping the buffer's room (the saver writes every part every frame).
  void Clear() { bytes_.clear(); }
  void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  void Vec(engine::Vec3 v);
  void Text(std::string_view s);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}
  // Each read returns false (and leaves `out` alone) once the record is too short; after a
  // failure every later read fails too.
  bool U8(uint8_t& out);
  bool U32(uint32_t& out);
  bool I32(int32_t& out);
  bool F32(float& out);
  bool Vec(engine::Vec3& out);
  bool Text(std::string& out);
  // A count of things that each take at least `minBytes`: false when the rest cannot hold them.
  bool Count(uint32_t& out, size_t minBytes);
  bool AtEnd() const { return ok_ && at_ == bytes_.size(); }
  bool ok() const { return ok_; }

 private:
  bool Take(size_t n, const char*& out);
  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace game::persistence
