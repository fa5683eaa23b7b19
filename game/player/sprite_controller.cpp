// SpriteController: the zone's defaults and restore before its first frame, its entry and exit,
// and the crediting of one payment with the completion of the zone.
#include "game/player/sprite_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/balance.h"
#include "game/foundation/progress_keys.h"
#include "game/foundation/tags.h"
#include "game/player/player_trigger_controller.h"
#include "game/player/zone_payment.h"
#include "game/ui/sound_cue.h"
#include "game/ui/unlock_glide.h"
#include "game/ui/zone_burst.h"

namespace game {
namespace {

constexpr engine::Vec3 kPop{0.1f, 0.1f, 0.1f};
constexpr float kPopUpSeconds = 0.2f;
constexpr float kPopDownSeconds = 0.1f;

}  // namespace

// A bought zone restores itself here at every start; a zone that is inactive at load does so
// when it is first activated, so zones chained through nextobj restore one another in turn.
void SpriteController::Start() {
  image = FillImageOf(transform());
  engine::PrefStore& prefs = engine().prefs();
  keys::WriteZoneDefaults(prefs, &balance::Of(engine()));
  const keys::ZoneKeys* zone = keys::FindZone(tag());
  if (!zone) return;
  if (image) image->fillAmount = keys::Get(prefs, zone->fill);
  if (keys::Get(prefs, zone->pay) < keys::Get(prefs, zone->price)) return;
  Unlock();
  const int level = keys::Get(prefs, keys::kLevel) + 1;
  keys::Set(prefs, keys::kLevel, level);
  engine::Log::Debug(std::to_string(level));
}

void SpriteController::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  PlayerTriggerController* player = PlayerTriggerController::Instance();
  if (!player) return;
  player->TriggerParent = &transform();
  player->TriggerPos = transform().position();
  player->MoneyStackControl();
}

void SpriteController::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer)) return;
  if (PlayerTriggerController* player = PlayerTriggerController::Instance())
    player->MoneyStackStop();
}

// Pay keys grow by whole notes, so a price of whole notes is met exactly; "at least" keeps a
// zone from running past its price should a stored pay ever be off a note.
bool SpriteController::TakePayment() {
  const keys::ZoneKeys* zone = keys::FindZone(tag());
  const zones::ZoneFill* rule = zones::FindZoneFill(tag());
  if (!zone || !rule) return false;
  engine::PrefStore& prefs = engine().prefs();
  PaymentKeys& k = PaymentKeysOf(*zone);
  const float fill = keys::Get(prefs, k.fill) + rule->step;
  const float pay = keys::Get(prefs, k.pay) + zones::kPayment;
  keys::Set(prefs, k.fill, fill);
  keys::Set(prefs, k.pay, pay);
  const bool complete = pay >= keys::Get(prefs, k.price);
  if (complete) {
    SoundCue::Play(FeedbackSound::Unlock);
    ZoneBurst::Play(transform().position(), rule->pop ? nullptr : obj.get());
    if (obj) UnlockGlide::Show(obj->transform().position());
    if (rule->pop) Pop();
    Unlock();
  }
  if (image) image->fillAmount = fill;
  return complete;
}

SpriteController::PaymentKeys& SpriteController::PaymentKeysOf(const keys::ZoneKeys& zone) {
  if (!paymentKeys_ || paymentKeys_->zone != &zone)
    paymentKeys_.emplace(PaymentKeys{&zone, keys::ResolvedKey(zone.price),
                                     keys::ResolvedKey(zone.pay), keys::ResolvedKey(zone.fill)});
  return *paymentKeys_;
}

// The unlocked object grows by 0.1 and settles back to its own scale.
void SpriteController::Pop() {
  if (!obj) return;
  engine::Transform& t = obj->transform();
  const engine::Vec3 s = t.localScale();
  const engine::Ref<engine::Transform> popped(&t);
  engine::tween::Scale(t, s + kPop, kPopUpSeconds).OnComplete([popped, s] {
    if (popped) engine::tween::Scale(*popped, s, kPopDownSeconds);
  });
}

void SpriteController::Unlock() {
  if (obj) obj->SetActive(true);
  if (nextobj) nextobj->SetActive(true);
  gameObject().SetActive(false);
}

SpriteController* SpriteController::ZoneAt(const engine::Transform& point) {
  if (!keys::FindZone(point.gameObject().tag)) return nullptr;
  return point.gameObject().GetComponent<SpriteController>();
}

engine::Image* SpriteController::FillImageOf(const engine::Transform& zone) {
  const engine::Transform* canvas = zone.GetChild(0);
  const engine::Transform* fill = canvas ? canvas->GetChild(0) : nullptr;
  return fill ? fill->gameObject().GetComponent<engine::Image>() : nullptr;
}

std::string SpriteController::Validate() const {
  if (!FillImageOf(transform()))
    return "a purchase zone needs its fill image on child 0 of its child 0";
  if (keys::FindZone(tag()) && !obj) return "obj must name the object that the zone unlocks";
  return {};
}

FL_REGISTER_COMPONENT(SpriteController)

}  // namespace game
