// SoundCue: finding the cue, dropping early repeats, stealing the oldest voice.
#include "game/ui/sound_cue.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/ui/audio_manager.h"
#include "game/ui/mix_budget.h"

namespace game {
namespace {

// The walks below visit what GetComponentsInChildren / GetComponents would list, in their order,
// without making the lists: a cue sounds on taps and payments, frames that must not allocate.
// fn returns true to stop.
template <class Fn>
bool EachCueUnder(const engine::Transform& t, Fn&& fn) {
  const engine::GameObject& o = t.gameObject();
  if (!o.activeInHierarchy()) return false;
  for (engine::Component* c : o.components())
    if (SoundCue* cue = engine::ComponentCast<SoundCue>(c); cue && !c->destroyPending() && fn(*cue))
      return true;
  for (const engine::Transform* child : t.children())
    if (EachCueUnder(*child, fn)) return true;
  return false;
}

template <class Fn>
void EachSourceOf(const engine::GameObject& o, Fn&& fn) {
  for (engine::Component* c : o.components())
    if (auto* s = engine::ComponentCast<engine::AudioSource>(c); s && !c->destroyPending()) fn(*s);
}

// The voice that has sounded longest so far in a walk, or null when none sounds.
void KeepOldest(engine::AudioSource& s, engine::AudioSource*& oldest) {
  if (s.isPlaying() && (!oldest || s.time() > oldest->time())) oldest = &s;
}

}  // namespace

void SoundCue::Play(FeedbackSound kind, float pitch) {
  AudioManager* manager = AudioManager::Instance();
  if (!manager) return;
  EachCueUnder(manager->transform(), [kind, pitch](SoundCue& cue) {
    if (cue.kind != kind) return false;
    cue.PlayCueAt(pitch);
    return true;
  });
}

void SoundCue::PlayCueAt(float pitch) {
  const double now = engine().time().frameTime;
  if (now - lastStart_ < minInterval) return;
  bool hasVoice = false;
  EachSourceOf(gameObject(), [&hasVoice](engine::AudioSource&) { hasVoice = true; });
  if (!hasVoice) return;
  lastStart_ = now;
  int sounding = 0;
  engine::AudioSource* oldestOfAll = nullptr;
  if (AudioManager* manager = AudioManager::Instance())
    EachCueUnder(manager->transform(), [&](SoundCue& cue) {
      EachSourceOf(cue.gameObject(), [&](engine::AudioSource& s) {
        sounding += s.isPlaying();
        KeepOldest(s, oldestOfAll);
      });
      return false;
    });
  if (sounding >= kMaxSounding && oldestOfAll) oldestOfAll->Stop();
  engine::AudioSource* voice = nullptr;
  engine::AudioSource* oldestOwn = nullptr;
  EachSourceOf(gameObject(), [&](engine::AudioSource& s) {
    if (!s.isPlaying() && !voice) voice = &s;
    KeepOldest(s, oldestOwn);
  });
  if (!voice) voice = oldestOwn;
  voice->pitch = pitch;
  voice->Play();
  MixBudget::GiveWay();
}

std::string SoundCue::Validate() const {
  if (!(minInterval >= 0)) return "minInterval must not be negative";
  const std::vector<engine::AudioSource*> voices =
      gameObject().GetComponents<engine::AudioSource>();
  if (voices.empty()) return "a sound cue needs at least one AudioSource on its object";
  for (const engine::AudioSource* s : voices)
    if (s->clip && s->clip->peak() > kMaxPeak + 1e-4f)
      return "a cue clip may peak at most " + std::to_string(kMaxPeak) + " of full scale (" +
             s->clip->name + ")";
  return {};
}

FL_REGISTER_COMPONENT(SoundCue)

}  // namespace game
