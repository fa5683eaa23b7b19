// WAV parsing with bounds checks on every field read.
#include "engine/audio/wav.h"

#include <cstring>
#include <fstream>

#include "engine/core/log.h"

namespace engine {
namespace {

// A cursor over bytes it does not own. Only Has checks bounds; U, Tag and Skip move on
// unconditionally, so callers must ask Has first to keep pos_ within size_.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Subtracting avoids the overflow that pos_ + n could have with a huge n.
  bool Has(size_t n) const { return n <= size_ - pos_; }
  // The bytes 44 AC (hex) read as 0xAC44, which is 44100.
  uint32_t U(int bytes) {  // little-endian, caller checked Has(bytes)
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += bytes;
    return v;
  }
  // Moves past the four bytes whether or not they match.
  bool Tag(const char* tag) {
    bool same = std::memcmp(data_ + pos_, tag, 4) == 0;
    pos_ += 4;
    return same;
  }
  void Skip(size_t n) { pos_ += n; }
  size_t pos() const { return pos_; }
  const uint8_t* here() const { return data_ + pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

constexpr uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

struct Format {
  uint32_t code = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Takes the Reader by value, so the caller's position stays at the start of the chunk and its own
// Skip(size) still works.
std::string ReadFormat(Reader r, uint32_t size, Format& f) {
  if (size < 16) return "the fmt chunk is too short";
  f.code = r.U(2);
  f.channels = static_cast<int>(r.U(2));
  f.sampleRate = static_cast<int>(r.U(4));
  r.Skip(4);  // byte rate: derived, not trusted
  f.blockAlign = static_cast<int>(r.U(2));
  f.bits = static_cast<int>(r.U(2));
  if (f.code == kExtensible) {
    // The 16 bytes already read, the 8 skipped and the 2 of the code all lie within these 40.
    if (size < 40) return "the extensible fmt chunk is too short";
    r.Skip(8);        // cbSize, valid bits, channel mask
    f.code = r.U(2);  // the sub-format GUID starts with the format code
  }
  if (f.code != kPcm && f.code != kFloat)
    return Str("format code ", f.code, " is neither PCM nor float");
  if (f.channels < 1 || f.channels > 8) return Str(f.channels, " channels (1 to 8 supported)");
  if (f.sampleRate < 1000 || f.sampleRate > 384000)
    return Str("sample rate ", f.sampleRate, " Hz is out of range");
  bool bitsOk = f.code == kFloat ? f.bits == 32
                                 : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!bitsOk) return Str(f.bits, "-bit samples are not supported for this format");
  // Stereo 16-bit must give 2 * 16 / 8 = 4. With the channel and bit checks above, this also
  // guarantees a nonzero blockAlign, by which ParseWav divides.
  if (f.blockAlign != f.channels * f.bits / 8)
    return "block alignment does not match channels and sample size";
  return {};
}

float Sample(const uint8_t* p, const Format& f) {
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 about 0.992.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case 24: {
      // The three bytes fill the top of the word, so the shift back down by 8 extends the sign: FF
      // FF FF becomes 0xFFFFFF00, then -1.
      int32_t v = static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) |
                                       (uint32_t(p[2]) << 24)) >>
                  8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      uint32_t u =
          uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
      if (f.code == kFloat) {
        float v;
        std::memcpy(&v, &u, 4);
        return v == v ? v : 0.0f;  // NaN reads as silence
      }
      return static_cast<float>(static_cast<int32_t>(u)) / 2147483648.0f;
    }
  }
}

}  // namespace

std::string ParseWav(const std::vector<uint8_t>& bytes, PcmData& out) {
  out = PcmData{};
  Reader r(bytes.data(), bytes.size());
  // Twelve bytes cover the RIFF tag, the size and the WAVE tag, so the reads up to the chunk loop
  // need no further check.
  if (!r.Has(12) || !r.Tag("RIFF")) return "not a RIFF file";
  r.Skip(4);  // RIFF size: writers disagree on it; the chunks below are checked instead
  if (!r.Tag("WAVE")) return "a RIFF file but not WAVE";
  Format format;
  bool haveFormat = false;
  while (r.Has(8)) {
    // Kept because Tag moves past the id, which the error text and the data test still need.
    const uint8_t* id = r.here();
    const bool isFmt = r.Tag("fmt ");
    const uint32_t size = r.U(4);
    // Everything below relies on this check: the sub-reader, the sample loop and the final Skip
    // all stay within size bytes.
    if (!r.Has(size))
      return Str("chunk '", std::string(reinterpret_cast<const char*>(id), 4),
                 "' runs past the end");
    if (isFmt) {
      if (std::string bad = ReadFormat(Reader(r.here(), size), size, format); !bad.empty())
        return bad;
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!haveFormat) return "the data chunk comes before the fmt chunk";
      // Rounds down, so a trailing partial frame is dropped: 10 bytes at a blockAlign of 4 give 2
      // frames.
      const size_t frames = size / static_cast<size_t>(format.blockAlign);
      const size_t step = static_cast<size_t>(format.bits / 8);
      PcmData pcm{format.sampleRate, format.channels, {}};
      pcm.samples.resize(frames * static_cast<size_t>(format.channels));
      for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = Sample(r.here() + i * step, format);
      // out is filled only here, so it stays empty on every error. Chunks after the data are not
      // looked at.
      out = std::move(pcm);
      return {};
    }
    r.Skip(size);
    // The last chunk's padding byte may be missing at the end of the file, hence the Has(1).
    if (size % 2 == 1 && r.Has(1)) r.Skip(1);  // chunks are padded to even sizes
  }
  return haveFormat ? "no data chunk" : "no fmt chunk";
}

std::string ReadWavFile(const std::string& path, PcmData& out) {
  out = PcmData{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  std::vector<uint8_t> bytes;
  char buffer[65536];
  // The last, shorter block makes read fail but still leaves a count in gcount, so it is kept; the
  // next pass reads nothing and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    // Checked after each block, so an oversized file is given up at most 64 KiB past the limit.
    if (bytes.size() > kMaxWavBytes)
      return Str(path, " is larger than ", kMaxWavBytes >> 20, " MB");
  }
  if (std::string bad = ParseWav(bytes, out); !bad.empty()) return path + ": " + bad;
  return {};
}

}  // namespace engine
