// SoundCue: finding the cue, dropping early repeats, stealing the oldest voice.
#include "game/ui/sound_cue.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/ui/audio_manager.h"

namespace game {
namespace {

// The voice that has sounded longest among `sources`, or null when none sounds.
engine::AudioSource* Oldest(const std::vector<engine::AudioSource*>& sources) {
  engine::AudioSource* oldest = nullptr;
  for (engine::AudioSource* s : sources)
    if (s->isPlaying() && (!oldest || s->time() > oldest->time())) oldest = s;
  return oldest;
}

}  // namespace

void SoundCue::Play(FeedbackSound kind) {
  AudioManager* manager = AudioManager::Instance();
  if (!manager) return;
  for (SoundCue* cue : manager->gameObject().GetComponentsInChildren<SoundCue>())
    if (cue->kind == kind) return cue->PlayCue();
}

void SoundCue::PlayCue() {
  const double now = engine().time().frameTime;
  if (now - lastStart_ < minInterval) return;
  std::vector<engine::AudioSource*> own = gameObject().GetComponents<engine::AudioSource>();
  if (own.empty()) return;
  lastStart_ = now;
  std::vector<engine::AudioSource*> all;
  if (AudioManager* manager = AudioManager::Instance())
    for (SoundCue* cue : manager->gameObject().GetComponentsInChildren<SoundCue>())
      for (engine::AudioSource* s : cue->gameObject().GetComponents<engine::AudioSource>()) all.push_back(s);
  int sounding = 0;
  for (engine::AudioSource* s : all) sounding += s->isPlaying();
  if (sounding >= kMaxSounding)
    if (engine::AudioSource* oldest = Oldest(all)) oldest->Stop();
  engine::AudioSource* voice = nullptr;
  for (engine::AudioSource* s : own)
    if (!s->isPlaying()) voice = voice ? voice : s;
  if (!voice) voice = Oldest(own);
  voice->Play();
}

std::string SoundCue::Validate() const {
  if (!(minInterval >= 0)) return "minInterval must not be negative";
  const std::vector<engine::AudioSource*> voices = gameObject().GetComponents<engine::AudioSource>();
  if (voices.empty()) return "a sound cue needs at least one AudioSource on its object";
  for (const engine::AudioSource* s : voices)
    if (s->clip && s->clip->amplitude > kMaxPeak + 1e-6f)
      return "a cue clip may peak at most 1/" + std::to_string(kMaxSounding) + " (" + s->clip->name + ")";
  return {};
}

FL_REGISTER_COMPONENT(SoundCue)

}  // namespace game
