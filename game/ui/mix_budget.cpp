// MixBudget: the room left for the music, from the peaks of everything else that sounds.
#include "game/ui/mix_budget.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/ui/audio_manager.h"

namespace game {
namespace {

// Sums what each sounding source under `t` adds to the mix's peak (no lists: this runs on every
// cue start and every frame).
float PeaksUnder(const engine::Transform& t, const engine::AudioSource* except) {
  const engine::GameObject& o = t.gameObject();
  if (!o.activeInHierarchy()) return 0;
  float sum = 0;
  for (engine::Component* c : o.components())
    if (auto* s = engine::ComponentCast<engine::AudioSource>(c);
        s && s != except && !c->destroyPending() && s->isPlaying())
      sum += s->clip->peak() * s->effectiveVolume();
  for (const engine::Transform* child : t.children()) sum += PeaksUnder(*child, except);
  return sum;
}

}  // namespace

void MixBudget::GiveWay() {
  AudioManager* manager = AudioManager::Instance();
  if (!manager) return;
  if (MixBudget* budget = manager->GetComponent<MixBudget>()) {
    const float room = budget->Room();
    if (room < budget->level_) budget->Apply(room);
  }
}

void MixBudget::Start() {
  Apply(Room());
}

void MixBudget::LateUpdate() {
  const float room = Room();
  const float step = release > 0 ? musicVolume * engine().time().deltaTime / release : musicVolume;
  Apply(room < level_ ? room : std::min(room, level_ + step));
}

float MixBudget::Room() const {
  const engine::AudioSource* bed = music.get();
  if (!bed || !bed->clip || bed->clip->peak() <= 0) return musicVolume;
  const float others = PeaksUnder(transform(), bed);
  return std::clamp((ceiling - others) / bed->clip->peak(), 0.0f, musicVolume);
}

void MixBudget::Apply(float volume) {
  level_ = volume;
  if (engine::AudioSource* bed = music.get()) bed->volume = volume;
}

std::string MixBudget::Validate() const {
  if (!(ceiling > 0 && ceiling <= 1)) return "ceiling must be within (0, 1]";
  if (!(musicVolume >= 0 && musicVolume <= 1)) return "musicVolume must be within 0..1";
  if (!(release >= 0)) return "release must not be negative";
  return {};
}

FL_REGISTER_COMPONENT(MixBudget)

}  // namespace game
