/*
 * Turns values into a flat byte string and reads them back, low byte first whatever the machine's
 * byte order. Nothing in the bytes marks a value's type, so reads must follow the order of the
 * writes. The reader's larger reads are built on Take, which checks the length and advances the
 * position.
 */
#include "game/persistence/record_bytes.h"

#include <bit>

namespace game::persistence {

void RecordWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
}

void RecordWriter::F32(float v) {
  U32(std::bit_cast<uint32_t>(v));
}

void RecordWriter::Vec(engine::Vec3 v) {
  F32(v.x);
  F32(v.y);
  F32(v.z);
}

void RecordWriter::Text(std::string_view s) {
  U32(static_cast<uint32_t>(s.size()));
  bytes_.append(s);
}

bool RecordReader::Take(size_t n, const char*& out) {
  // A failure sticks, so later reads fail too. Subtracting avoids the overflow that at_ + n could
  // cause.
  if (!ok_ || bytes_.size() - at_ < n) {
    ok_ = false;
    return false;
  }
  out = bytes_.data() + at_;
  at_ += n;
  return true;
}

bool RecordReader::U8(uint8_t& out) {
  const char* p = nullptr;
  if (!Take(1, p)) return false;
  out = static_cast<uint8_t>(*p);
  return true;
}

bool RecordReader::U32(uint32_t& out) {
  const char* p = nullptr;
  if (!Take(4, p)) return false;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(p[i])) << (8 * i);
  out = v;
  return true;
}

bool RecordReader::I32(int32_t& out) {
  uint32_t v = 0;
  if (!U32(v)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool RecordReader::F32(float& out) {
  uint32_t v = 0;
  if (!U32(v)) return false;
  out = std::bit_cast<float>(v);
  return true;
}

bool RecordReader::Vec(engine::Vec3& out) {
  engine::Vec3 v;
  if (!F32(v.x) || !F32(v.y) || !F32(v.z)) return false;
  out = v;
  return true;
}

bool RecordReader::Text(std::string& out) {
  uint32_t n = 0;
  const char* p = nullptr;
  if (!U32(n) || !Take(n, p)) return false;
  out.assign(p, n);
  return true;
}

bool RecordReader::Count(uint32_t& out, size_t minBytes) {
  uint32_t n = 0;
  if (!U32(n)) return false;
  // Bounds the caller's loop before it starts: with 40 bytes left and minBytes 18, a count of 2
  // passes and 3 fails.
  if (minBytes > 0 && n > (bytes_.size() - at_) / minBytes) {
    ok_ = false;
    return false;
  }
  out = n;
  return true;
}

}  // namespace game::persistence
