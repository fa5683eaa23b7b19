// AudioSource: plays a clip, flat (no 3D position). The game-facing state (isPlaying, time) is
// kept in engine time, so it is the same with or without a sound device; the AudioService hands
// it to the device at the end of each frame.
//
//   source.clip = library.Get<engine::AudioClip>("click");
//   source.Play();   // from the start, also when already playing
//   source.mute = true;  // keeps playing silently; isPlaying stays true
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource final : public Component {
 public:
  AssetRef<AudioClip> clip;
  bool playOnAwake = true;  // plays each time the source becomes active and enabled
  bool loop = false;
  bool mute = false;
  float volume = 1;  // 0..1 (clamped when played)
  float pitch = 1;   // playback rate, 0.1..4 (clamped); also scales the clip's length in time

  // Starts the clip from its beginning (a sound already playing on this source stops). Without
  // a clip, or while the source is inactive or disabled, it does nothing.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip at the current pitch (0 when stopped).
  float time() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  FL_COMPONENT(AudioSource, Component, FL_FIELDS(clip, playOnAwake, loop, mute, volume, pitch),
               FL_OPS(Play, Stop))

  // For the AudioService: each Play adds one.
  uint64_t playSerial() const { return playSerial_; }
  float effectiveVolume() const;
  float effectivePitch() const;
  // Engine frame time of the last Play (what the offline mix places the clip's start at).
  double startTime() const { return startTime_; }

 private:
  bool playing_ = false;
  double startTime_ = 0;  // engine frame time of the last Play
  uint64_t playSerial_ = 0;
};

}  // namespace engine
