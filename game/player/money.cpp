// Money: collection by the player.
#include "game/player/money.h"

#include "engine/core/engine.h"
#include "engine/media/haptics.h"
#include "engine/physics/box_collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/progress_keys.h"
#include "game/foundation/tags.h"
#include "game/ui/money_feedback.h"
#include "game/ui/sound_cue.h"

namespace game {
namespace {

constexpr float kShrinkSeconds = 0.3f;

}  // namespace

// Disabling the box first makes the pickup count once: its overlaps end without further events.
void Money::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  auto* box = GetComponent<engine::BoxCollider>();
  // A disabled box means an earlier touch already collected this pickup, which may still be
  // shrinking.
  if (box && !box->enabled()) return;
  engine().Get<engine::Haptics>().Light();
  SoundCue::Play(FeedbackSound::Pickup);
  MoneyFeedback::Gained(transform().position(), static_cast<float>(money));
  if (box) box->SetEnabled(false);
  engine::PrefStore& prefs = engine().prefs();
  // The value is credited at the touch, not when the shrinking ends: a pickup of 25 on a total of
  // 100 stores 125 at once.
  keys::Set(prefs, keys::kTotalMoney,
            keys::Get(prefs, keys::kTotalMoney) + static_cast<float>(money));
  // The pickup can disappear by other means during the 0.3 second shrink; the Ref then tests false
  // and the callback does nothing.
  const engine::Ref<engine::GameObject> pickup(&gameObject());
  engine::tween::Scale(transform(), 0.0f, kShrinkSeconds).OnComplete([pickup] {
    if (pickup) pickup->engine().Destroy(*pickup);
  });
}

// OnTriggerEnter runs without a box too, but then has nothing to disable, so its guard against a
// second collection would not work.
std::string Money::Validate() const {
  if (!GetComponent<engine::BoxCollider>())
    return "a money pickup needs its BoxCollider (a trigger), which collection disables";
  return {};
}

FL_REGISTER_COMPONENT(Money)

}  // namespace game
