// AudioDevice: the OpenAL Soft output (the only place that includes OpenAL). Voices are OpenAL
// sources; each clip is uploaded once into a buffer. Call from the game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioDevice {
 public:
  // Opens the default output; null (and `reason` says why) when there is none. Before the first
  // open it quiets the library's own logging unless the user asked for it (ALSOFT_LOGLEVEL), and
  // when the machine has no ALSA card and no OpenAL setting of the user's, it skips the ALSA
  // backend so that libasound prints no card errors.
  static std::unique_ptr<AudioDevice> Open(std::string& reason);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  const std::string& name() const;

  using Voice = uint32_t;  // 0: none
  Voice NewVoice();
  void FreeVoice(Voice voice);
  // Plays `clip` from its start on `voice`, replacing what it played.
  void Start(Voice voice, const std::shared_ptr<const AudioClip>& clip);
  void Stop(Voice voice);
  void Set(Voice voice, float gain, float pitch, bool loop);
  bool Playing(Voice voice) const;
  // Drops the uploaded buffers (every voice must be stopped).
  void ForgetClips();

 private:
  struct Impl;
  explicit AudioDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
