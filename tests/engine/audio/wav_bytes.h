// Builds WAV files byte by byte for the audio tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audio_test {

// Assembles a WAV file in memory from a format description and raw sample bytes. Pcm16 and Float32
// encode samples into the data bytes, and WavBytes puts the header in front using Put and PutTag.
// Nothing is validated, so a test can also describe formats that a reader must refuse.
struct WavSpec {
  uint16_t format = 1;  // 1 PCM, 3 float
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  bool extensible = false;
};

// Appends the low `bytes` bytes of v, lowest first: 0x1234 with 2 bytes becomes 34 12.
inline void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

inline std::vector<uint8_t> WavBytes(const WavSpec& s, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put(b, 0, 4);  // patched below
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put(b, s.extensible ? 40 : 16, 4);
  // 0xFFFE marks the extensible layout; the real format code then follows in the extension.
  Put(b, s.extensible ? 0xFFFE : s.format, 2);
  Put(b, s.channels, 2);
  Put(b, s.rate, 4);
  Put(b, s.rate * s.channels * s.bits / 8, 4);
  Put(b, s.channels * s.bits / 8, 2);
  Put(b, s.bits, 2);
  if (s.extensible) {
    // The size of the rest of the extension: 2 + 4 + 2 + 14 bytes. With the 16 basic bytes and
    // this field that makes the 40 declared above.
    Put(b, 22, 2);
    Put(b, s.bits, 2);
    Put(b, 3, 4);
    Put(b, s.format, 2);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    for (uint8_t g : guidTail) b.push_back(g);
  }
  PutTag(b, "data");
  Put(b, static_cast<uint32_t>(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  // The RIFF size leaves out its own tag and size field, 8 bytes.
  uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  for (int16_t s : samples) Put(b, static_cast<uint16_t>(s), 2);
  return b;
}

inline std::vector<uint8_t> Float32(const std::vector<float>& samples) {
  std::vector<uint8_t> b;
  for (float f : samples) {
    uint32_t u;
    // Copies the bit pattern; a cast would convert the number instead.
    std::memcpy(&u, &f, 4);
    Put(b, u, 4);
  }
  return b;
}

}  // namespace audio_test
