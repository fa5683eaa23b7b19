// PlayerTriggerController's money payment: while the player stands in a purchase zone, one note
// of 10 money per frame flies from his pocket into the zone, from 0.5 s after he entered.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/media/haptics.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/progress_keys.h"
#include "game/player/player_trigger_controller.h"
#include "game/player/sprite_controller.h"
#include "game/player/zone_payment.h"
#include "game/ui/sound_cue.h"

namespace game {
namespace {

constexpr int kNoteRow = 3;                   // carry pool row of the money notes
constexpr engine::Vec3 kNoteEuler{90, 0, 0};  // notes fly flat
constexpr float kNoteJumpPower = 1;
constexpr float kNoteJumpSeconds = 0.4f;

// From the pocket into the zone's origin; the note goes back to the pool when it lands. A note
// taken afresh while its last flight under a just-completed zone still runs drops that flight.
void SendNote(ObjectPooler* pool, engine::Transform* pocket, engine::Transform& zone) {
  engine::GameObject* note = pool ? pool->GetPooledObject(kNoteRow) : nullptr;
  if (!note) return;
  engine::Transform& t = note->transform();
  engine::tween::Kill(t, false);
  t.SetParent(pocket, true);
  t.SetLocalScale({1, 1, 1});
  t.SetLocalPosition({0, 0, 0});
  t.SetLocalEulerAngles(kNoteEuler);
  note->SetActive(true);
  t.SetParent(&zone, true);
  t.SetLocalEulerAngles(kNoteEuler);
  const engine::Ref<engine::GameObject> flying(note);
  engine::tween::JumpLocal(t, {0, 0, 0}, kNoteJumpPower, 1, kNoteJumpSeconds).OnComplete([flying] {
    if (flying) flying->SetActive(false);
  });
}

}  // namespace

void PlayerTriggerController::MoneyStackControl() {
  InvokeRepeating("MoneyStackStart", zones::kFirstPaymentSeconds, zones::kPaymentPeriod);
}

// Money is only ever taken for a zone that is credited with it: a tick at a point that is no
// purchase zone takes nothing. The last note may cost more than is left: the zone is credited the
// whole note and the total goes below 0 until the price display resets it (every frame).
void PlayerTriggerController::MoneyStackStart() {
  engine::PrefStore& prefs = engine().prefs();
  const float total = keys::Get(prefs, moneyKey_);
  if (!(total > 0)) return;
  engine().Get<engine::Haptics>().Light();
  if (!TriggerParent || TriggerParent->CompareTag(zones::kUnloadingAreaTag)) return;
  SpriteController* zone = SpriteController::ZoneAt(*TriggerParent);
  if (!zone) return;
  SendNote(WoodObjPooler.get(), pocket.get(), *TriggerParent);
  SoundCue::Play(FeedbackSound::Payment);
  keys::Set(prefs, moneyKey_, total - zones::kPayment);
  if (zone->TakePayment()) MoneyStackStop();
}

void PlayerTriggerController::MoneyStackStop() {
  CancelInvoke("MoneyStackStart");
}

}  // namespace game
