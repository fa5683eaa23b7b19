// AudioManager: the one shared sound player of the interface. It plays the clip chosen by
// AudioClipType on the audio source of its own object.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/ui/audio_clip_type.h"

namespace game {

class AudioManager : public engine::Component {
 public:
  // The shared instance; null before one was created and after a scene reload.
  static AudioManager* Instance();

  engine::Ref<engine::AudioSource> _audioSource;  // the source on this object, taken at Start
  std::vector<engine::AssetRef<engine::AudioClip>> _cliplist;  // indexed by AudioClipType

  // A second copy destroys its own object and does nothing more.
  void Awake() override;
  // Takes the audio source of this object.
  void Start() override;

  // From the clip's beginning; a sound still playing on the source stops. A type without a
  // clip in the list plays nothing.
  void Play(AudioClipType type);
  void SetVolume(float volume);
  void SetPitch(float pitch);

  FL_COMPONENT(AudioManager, engine::Component, FL_FIELDS(_audioSource, _cliplist),
               FL_OPS(SetVolume, SetPitch))
};

}  // namespace game
