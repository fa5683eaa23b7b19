// Mixdown: each source's clip placed at its start, resampled by its pitch (linear), summed, and
// appended to the file frame by frame (a long run never holds its whole mix in memory).
#include "engine/audio/mixdown.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

namespace engine {
namespace {

// The canonical 44-byte header of a mono 32-bit float WAV holding `samples` (little-endian, as
// the file format and every platform the game runs on are).
std::string WavHeader(uint64_t samples) {
  std::string b;
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const uint32_t data = static_cast<uint32_t>(samples * sizeof(float));
  b += "RIFF";
  put(36 + data, 4);
  b += "WAVEfmt ";
  put(16, 4);
  put(3, 2);  // IEEE float
  put(1, 2);  // mono
  put(kAudioSampleRate, 4);
  put(kAudioSampleRate * sizeof(float), 4);
  put(sizeof(float), 2);
  put(32, 2);
  b += "data";
  put(data, 4);
  return b;
}

// A 32-bit float WAV holds at most 4 GiB of data: about 6.7 hours of this mix.
constexpr uint64_t kMaxSamples = (UINT32_MAX - 36) / sizeof(float);

}  // namespace

Mixdown::Mixdown(const std::string& path, std::string& error)
    : path_(path), file_(std::fopen(path.c_str(), "wb"), &std::fclose) {
  if (!file_) {
    error = "could not write the mix to " + path + ": " + std::strerror(errno);
    return;
  }
  const std::string header = WavHeader(0);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_.get()) != header.size();
}

void Mixdown::Advance(const std::vector<const AudioSource*>& sources, double frameTime) {
  const double end = std::floor(frameTime * kAudioSampleRate + 1e-6);
  if (!file_ || failed_ || !(end > static_cast<double>(written_))) return;
  const uint64_t to = std::min(static_cast<uint64_t>(end), kMaxSamples);
  span_.assign(to - written_, 0.0f);
  for (const AudioSource* s : sources)
    if (s && s->isPlaying()) AddSource(*s);
  for (float v : span_) peak_ = std::max(peak_, std::fabs(v));
  failed_ = std::fwrite(span_.data(), sizeof(float), span_.size(), file_.get()) != span_.size();
  written_ = to;
}

void Mixdown::AddSource(const AudioSource& s) {
  const std::vector<int16_t>& pcm = s.clip->samples();
  const float gain = s.effectiveVolume();
  if (pcm.empty() || gain <= 0) return;
  const double rate = s.effectivePitch();
  const double length = static_cast<double>(pcm.size());
  // Mix sample i plays clip position (i - start) * rate, start being the Play in samples.
  const double start = s.startTime() * kAudioSampleRate;
  for (size_t j = 0; j < span_.size(); ++j) {
    double at = (static_cast<double>(written_ + j) - start) * rate;
    if (at < 0) continue;
    if (s.loop) {
      at = std::fmod(at, length);
    } else if (at >= length) {
      break;
    }
    const size_t k = static_cast<size_t>(at);
    const size_t next = k + 1 < pcm.size() ? k + 1 : (s.loop ? 0 : k);
    const double value = pcm[k] + (pcm[next] - pcm[k]) * (at - static_cast<double>(k));
    span_[j] += static_cast<float>(value / 32767.0 * gain);
  }
}

std::string Mixdown::Finish() {
  if (!file_) return "could not write the mix to " + path_;
  const std::string header = WavHeader(written_);
  bool ok = !failed_ && std::fseek(file_.get(), 0, SEEK_SET) == 0 &&
            std::fwrite(header.data(), 1, header.size(), file_.get()) == header.size();
  ok = std::fclose(file_.release()) == 0 && ok;
  return ok ? std::string() : "could not write the mix to " + path_;
}

}  // namespace engine
