// AudioClip: a short sound, either synthesised from a few numbers (a UI click, a tone) or read
// from a WAV file of the project's own, named relative to the scene file defining the clip.
// OnLoaded renders it to mono 16-bit samples at kAudioSampleRate, so playing never fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace engine {

inline constexpr int kAudioSampleRate = 44100;

// Click: a sine at `frequency` decaying to silence over `duration`. Tone: a steady sine with
// 5 ms fades at both ends. Blip: a short effect, a sine gliding from `frequency` to
// `endFrequency` (exponentially) mixed with `noise` of seeded white noise, a 3 ms attack and a
// decay to silence. None: the clip comes from `file`.
enum class AudioSynth { None, Click, Tone, Blip };
FL_ENUM(AudioSynth, None, Click, Tone, Blip)

class AudioClip final : public Asset {
 public:
  AudioSynth synth = AudioSynth::None;
  float frequency = 2000;  // Hz, 20..20000
  float duration = 0.05f;  // seconds, 0.001..10
  float amplitude = 0.5f;  // peak, 0..1
  float endFrequency = 0;  // Blip: Hz at the end, 20..20000; 0: no glide
  float noise = 0;         // Blip: share of white noise in the mix, 0..1
  std::string file;        // e.g. "sounds/click.wav" (PCM or float, any rate, mixed to mono)

  std::string OnLoaded() override;
  // A synthesised clip made in code (tests, defaults); `error` says why when it is null.
  static std::shared_ptr<AudioClip> Synthesize(AudioSynth synth, float frequency, float duration,
                                               float amplitude, std::string* error = nullptr);

  const std::vector<int16_t>& samples() const { return samples_; }  // mono, kAudioSampleRate
  // The loudest sample, 0..1 of full scale: what this clip adds to the mix's peak at volume 1.
  float peak() const { return peak_; }
  float length() const {
    return static_cast<float>(samples_.size()) / kAudioSampleRate;
  }  // seconds

  FL_ASSET(AudioClip, "clips",
           FL_FIELDS(synth, frequency, duration, amplitude, endFrequency, noise, file))

 private:
  std::string Render();
  std::string RenderBlip();
  std::string LoadFile();

  std::vector<int16_t> samples_;
  float peak_ = 0;
};

}  // namespace engine
