// AudioManager: the shared instance and the source's clip, volume and pitch.
#include "game/ui/audio_manager.h"

#include "game/foundation/shared_instance.h"

namespace game {

AudioManager* AudioManager::Instance() {
  return SharedInstance<AudioManager>::Get();
}

void AudioManager::Awake() {
  SharedInstance<AudioManager>::Claim(*this);
}

void AudioManager::Start() {
  _audioSource = GetComponent<engine::AudioSource>();
}

void AudioManager::Play(AudioClipType type) {
  engine::AudioSource* source = _audioSource.get();
  const auto index = static_cast<size_t>(type);
  // The cast to an unsigned index lets one comparison reject both ends: a negative type becomes a
  // huge number. With one clip in the list, Click (0) plays and 1 returns here.
  if (!source || index >= _cliplist.size()) return;
  source->clip = _cliplist[index];
  source->Play();
}

void AudioManager::SetVolume(float volume) {
  // Play leaves the volume alone, so it holds for later clips too. Without a source the value is
  // dropped, not remembered.
  if (engine::AudioSource* source = _audioSource.get()) source->volume = volume;
}

void AudioManager::SetPitch(float pitch) {
  if (engine::AudioSource* source = _audioSource.get()) source->pitch = pitch;
}

FL_REGISTER_COMPONENT(AudioManager)

}  // namespace game
