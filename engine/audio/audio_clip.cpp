// AudioClip synthesis and WAV import (mixed to mono, resampled linearly to the engine's rate).
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/media/asset_checks.h"

namespace engine {

// Fills a clip's sample buffer once, at load, from either a formula or a WAV file. OnLoaded picks
// the source: Render handles Click and Tone itself and passes Blip to RenderBlip, while LoadFile
// reads the file and hands it to MixToEngineRate. These paths convert through ToPcm into samples_,
// and OnLoaded then measures the peak. Problems come back as text, with an empty string for
// success; Synthesize wraps the same route for clips built in code.
FL_REGISTER_ASSET(AudioClip)

namespace {

constexpr float kMaxFileSeconds = 60;

// Clamps before scaling, so a float sample beyond full scale saturates instead of wrapping. The
// result is symmetric, -32767..32767, which keeps peak_ at or below 1.
int16_t ToPcm(float v) {
  return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Linear resampling of the mono mix of `pcm` to the engine's rate.
std::vector<int16_t> MixToEngineRate(const PcmData& pcm) {
  const size_t frames = pcm.frames();
  std::vector<float> mono(frames);
  for (size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < pcm.channels; ++c) sum += pcm.samples[f * pcm.channels + c];
    mono[f] = sum / static_cast<float>(pcm.channels);
  }
  // Source frames per output frame. A 22050 Hz file gives 0.5, so 100 frames become 200 and output
  // 3 reads position 1.5, halfway between frames 1 and 2.
  const double ratio = static_cast<double>(pcm.sampleRate) / kAudioSampleRate;
  const size_t outFrames = static_cast<size_t>(std::floor(static_cast<double>(frames) / ratio));
  std::vector<int16_t> out(outFrames);
  for (size_t i = 0; i < outFrames; ++i) {
    double at = static_cast<double>(i) * ratio;
    size_t k = static_cast<size_t>(at);
    float frac = static_cast<float>(at - static_cast<double>(k));
    // The clamp matters at the end: in that example output 199 reads position 99.5, and the
    // missing frame 100 is replaced by frame 99. An empty input would underflow `frames - 1`, but
    // then the loop doesn't run.
    float a = mono[std::min(k, frames - 1)], b = mono[std::min(k + 1, frames - 1)];
    out[i] = ToPcm(a + (b - a) * frac);
  }
  return out;
}

}  // namespace

std::string AudioClip::OnLoaded() {
  samples_.clear();
  peak_ = 0;
  // The two sides are equal in exactly the two bad cases: no synth and no file, or both given.
  if ((synth == AudioSynth::None) == file.empty())
    return synth == AudioSynth::None ? "give either a synth or a file"
                                     : "give a synth or a file, not both";
  std::string problem = synth == AudioSynth::None ? LoadFile() : Render();
  int top = 0;
  // Runs after a failure as well; samples_ is then still empty and the peak stays 0.
  for (int16_t s : samples_) top = std::max(top, std::abs(static_cast<int>(s)));
  peak_ = static_cast<float>(top) / 32767.0f;
  return problem;
}

std::string AudioClip::Render() {
  // As negated range tests, these refuse NaN too. RenderBlip depends on them for its frequency,
  // duration and amplitude.
  if (!(frequency >= 20 && frequency <= 20000))
    return Str("frequency ", frequency, " Hz must be within 20..20000");
  if (!(duration >= 0.001f && duration <= 10))
    return Str("duration ", duration, " s must be within 0.001..10");
  if (!(amplitude >= 0 && amplitude <= 1))
    return Str("amplitude ", amplitude, " must be within 0..1");
  if (synth == AudioSynth::Blip) return RenderBlip();
  const int n = static_cast<int>(std::lround(duration * kAudioSampleRate));
  const double w = 2 * std::numbers::pi * frequency / kAudioSampleRate;
  // Halving n keeps the two fades from overlapping in short tones: 0.001 s gives n = 44 and a fade
  // of 22 samples, against 220 for longer ones.
  const int fade = std::min(n / 2, kAudioSampleRate / 200);  // 5 ms
  samples_.resize(n);
  for (int i = 0; i < n; ++i) {
    double envelope = 1;
    if (synth == AudioSynth::Click) {
      envelope = std::exp(-6.0 * i / n);  // about -52 dB at the end
    } else if (fade > 0) {
      // The smallest of full level, fade-in and fade-out wins. It is 0 at both the first and the
      // last sample, so a tone starts and stops without a jump.
      envelope =
          std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(n - 1 - i) / fade});
    }
    samples_[i] = ToPcm(static_cast<float>(amplitude * envelope * std::sin(w * i)));
  }
  return {};
}

std::string AudioClip::RenderBlip() {
  const float end = endFrequency > 0 ? endFrequency : frequency;
  if (!(end >= 20 && end <= 20000))
    return Str("endFrequency ", endFrequency, " Hz must be 0 or within 20..20000");
  if (!(noise >= 0 && noise <= 1)) return Str("noise ", noise, " must be within 0..1");
  const int n = static_cast<int>(std::lround(duration * kAudioSampleRate));
  const int attack = std::max(1, std::min(n / 4, kAudioSampleRate * 3 / 1000));
  samples_.resize(n);
  double phase = 0;
  uint32_t seed = 0x2545F491u;  // the same clip every run
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // The phase is accumulated because the frequency changes at each sample; computing it as
    // frequency times time would bend the glide. From 400 Hz to 1600 Hz, t = 0.5 gives 400 * 4^0.5
    // = 800 Hz.
    phase += 2 * std::numbers::pi * frequency * std::pow(end / frequency, t) / kAudioSampleRate;
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits of the seed, divided by 2^23 and less 1, give noise from -1 up to just below
    // 1.
    const double white = static_cast<double>(seed >> 8) / (1u << 23) - 1;
    // Linear attack times exponential decay; the decay alone would still be at about 0.7% at the
    // end, so (1 - t) brings it down to silence.
    const double envelope =
        std::min(1.0, static_cast<double>(i) / attack) * std::exp(-5.0 * t) * (1 - t);
    samples_[i] = ToPcm(
        static_cast<float>(amplitude * envelope * ((1 - noise) * std::sin(phase) + noise * white)));
  }
  return {};
}

std::string AudioClip::LoadFile() {
  std::string path;
  if (std::string bad = ResolveAssetFile(*this, "file", file, path); !bad.empty()) return bad;
  PcmData pcm;
  if (std::string bad = ReadWavFile(path, pcm); !bad.empty()) return "file: " + bad;
  if (pcm.frames() == 0) return "file: " + file + " holds no samples";
  // Checked before resampling, at the file's own rate: at 48000 Hz up to 2,880,000 frames pass.
  if (static_cast<double>(pcm.frames()) > kMaxFileSeconds * pcm.sampleRate)
    return Str("file: ", file, " is longer than ", kMaxFileSeconds, " s");
  samples_ = MixToEngineRate(pcm);
  return {};
}

std::shared_ptr<AudioClip> AudioClip::Synthesize(AudioSynth synth, float frequency, float duration,
                                                 float amplitude, std::string* error) {
  // endFrequency and noise keep their defaults, so a Blip made here has no glide and no noise.
  // AudioSynth::None fails, since no file is set.
  auto clip = std::make_shared<AudioClip>();
  clip->synth = synth;
  clip->frequency = frequency;
  clip->duration = duration;
  clip->amplitude = amplitude;
  std::string problem = clip->OnLoaded();
  // Written on success too, which clears an older message in the caller's string.
  if (error) *error = problem;
  return problem.empty() ? clip : nullptr;
}

}  // namespace engine
