// AudioSource state, kept in engine time.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_service.h"
#include "engine/core/engine.h"

namespace engine {

FL_REGISTER_COMPONENT(AudioSource)

float AudioSource::effectiveVolume() const {
  // The finite test comes first because clamp would pass a NaN through.
  return mute || !std::isfinite(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::effectivePitch() const {
  return std::isfinite(pitch) ? std::clamp(pitch, 0.1f, 4.0f) : 1.0f;
}

void AudioSource::Awake() {
  engine().Get<AudioService>().Register(*this);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::Play() {
  if (!clip || !isActiveAndEnabled()) return;
  playing_ = true;
  startTime_ = engine().time().frameTime;
  // The service compares this number at the end of the frame, which is how it notices a Play on a
  // source that was already playing.
  ++playSerial_;
  engine().Get<AudioService>().CountPlay();
}

void AudioSource::Stop() {
  playing_ = false;
}

// With pitch 2, 1.5 s after Play, elapsed is 3; a 2 s clip then reads 1 when looping and 2 when
// not.
float AudioSource::time() const {
  if (!playing_ || !clip) return 0;
  float elapsed = static_cast<float>(engine().time().frameTime - startTime_) * effectivePitch();
  float length = clip->length();
  if (loop && length > 0) return std::fmod(elapsed, length);
  return std::min(elapsed, length);
}

bool AudioSource::isPlaying() const {
  // playing_ stays set when a clip runs out; the end is worked out here from the elapsed time.
  if (!playing_ || !clip) return false;
  if (loop) return true;
  return static_cast<float>(engine().time().frameTime - startTime_) * effectivePitch() <
         clip->length();
}

}  // namespace engine
