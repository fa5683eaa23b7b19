// WAV files: parses RIFF/WAVE PCM (8, 16, 24, 32 bit), 32-bit float and WAVE_FORMAT_EXTENSIBLE
// into interleaved float samples in -1..1. Anything else, or any size that does not add up, is
// refused with the reason; nothing is read past the end of the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PcmData {
  int sampleRate = 0;  // frames per second
  int channels = 0;
  std::vector<float> samples;  // interleaved, frames * channels
  size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
};

// Empty on success, else what is wrong (out is then left empty).
std::string ParseWav(const std::vector<uint8_t>& bytes, PcmData& out);
// Reads at most kMaxWavBytes from `path` and parses it.
std::string ReadWavFile(const std::string& path, PcmData& out);
inline constexpr size_t kMaxWavBytes = 32u << 20;

}  // namespace engine
