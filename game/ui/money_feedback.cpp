// MoneyFeedback: copies of the two templates in the overlay layer, moved by tweens and destroyed
// when they end.
#include "game/ui/money_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/media/camera.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/foundation/extension.h"
#include "game/foundation/shared_instance.h"

namespace game {
namespace {

// Gained passes a pickup to the shared instance, whose Show projects the world point into the
// layer's local space and spawns copies of the templates there. The label climbs and fades, while
// the notes fly to the coin and call Bump as they land. Each copy is destroyed by the completion
// of its own move tween, so nothing here keeps a list of them.
constexpr float kRiseSeconds = 0.8f;
constexpr float kRise = 140;  // canvas units the "+N" climbs
constexpr float kFlySeconds = 0.55f;
constexpr float kNoteStagger = 0.07f;
constexpr float kSpread = 60;  // canvas units the notes start apart
constexpr float kBumpScale = 1.3f;
constexpr float kBumpSeconds = 0.09f;
constexpr float kCounterPulseScale = 1.15f;

// A fresh copy's rect puts it back at the template's place when it syncs: place it through the
// rect.
void PlaceAt(engine::GameObject& copy, engine::Vec2 local) {
  if (auto* rect = copy.GetComponent<engine::RectTransform>()) {
    rect->SetAnchoredPosition(local);
    rect->SyncLayout();
  } else {
    copy.transform().SetLocalPosition(engine::Vec3(local, 0));
  }
}

void DestroyWhenDone(engine::Tween tween, engine::GameObject& object) {
  // The callback holds a Ref and tests it, since the copy may be gone before the tween completes.
  const engine::Ref<engine::GameObject> ref(&object);
  tween.OnComplete([ref] {
    if (ref) ref->engine().Destroy(*ref);
  });
}

}  // namespace

MoneyFeedback* MoneyFeedback::Instance() {
  return SharedInstance<MoneyFeedback>::Get();
}

void MoneyFeedback::Awake() {
  SharedInstance<MoneyFeedback>::Claim(*this);
}

void MoneyFeedback::Gained(engine::Vec3 world, float amount) {
  // Without an enabled instance the pickup simply shows nothing.
  if (MoneyFeedback* feedback = Instance(); feedback && feedback->isActiveAndEnabled())
    feedback->Show(world, amount);
}

void MoneyFeedback::Show(engine::Vec3 world, float amount) {
  engine::RectTransform* area = layer.get();
  const engine::Camera* camera = engine::Camera::Main(engine());
  if (!area || !camera) return;
  const engine::Vec3 seen =
      camera->WorldToScreenPoint(world, engine().Get<engine::Input>().screenSize());
  // A point at or behind the camera plane has no usable screen position, so the whole effect is
  // dropped.
  if (seen.z <= 0) return;
  const std::optional<engine::Vec2> at = area->ScreenPointToLocalPoint(engine::Vec2(seen));
  if (!at) return;
  if (engine::GameObject* text = gainText.get()) {
    engine::GameObject& label = engine().Instantiate(*text, &area->transform());
    label.SetActive(true);
    if (auto* t = label.GetComponent<engine::Text>()) {
      t->text.assign(1, '+').append(Extension::FormatNumber(amount));
      engine::tween::Fade(*t, 0.0f, kRiseSeconds).SetEase(engine::Ease::InQuad);
    }
    PlaceAt(label, *at);
    // The climb lasts as long as the fade, 0.8 s, so the label is destroyed just as it turns fully
    // transparent.
    DestroyWhenDone(engine::tween::MoveLocalY(label.transform(), at->y + kRise, kRiseSeconds)
                        .SetEase(engine::Ease::OutCubic),
                    label);
  }
  engine::RectTransform* target = coin.get();
  engine::GameObject* noteTemplate = note.get();
  // The label is already on its way here, so it still plays when the coin or the note template is
  // unset.
  if (!target || !noteTemplate) return;
  // The landing point is taken once for all notes; a coin that moves afterwards is not followed.
  const std::optional<engine::Vec2> landing =
      area->ScreenPointToLocalPoint(target->ScreenRect().center());
  if (!landing) return;
  // One note per started hundred: 250 gives 3, while 1000 gives 10 and is cut to maxNotes, 5 by
  // default. The inner max keeps the upper bound from falling below 1, which std::clamp requires.
  const int notes = std::clamp(static_cast<int>(std::ceil(amount / 100)), 1, std::max(1, maxNotes));
  for (int i = 0; i < notes; ++i) {
    engine::GameObject& copy = engine().Instantiate(*noteTemplate, &area->transform());
    copy.SetActive(true);
    // Note 0 starts exactly at the pickup point because its spread factor is 0; the others start
    // 60 units away, each turned a further 2.4 radians.
    const float angle = 2.4f * i;  // a golden-angle scatter: the same every time
    const engine::Vec2 start =
        *at + engine::Vec2(std::cos(angle), std::sin(angle)) * (kSpread * (i > 0));
    PlaceAt(copy, start);
    engine::Tween fly =
        engine::tween::MoveLocal(copy.transform(), engine::Vec3(*landing, 0), kFlySeconds);
    // Delays grow by 0.07 s per note, so the fifth leaves at 0.28 s and lands at about 0.83 s.
    fly.SetEase(engine::Ease::InQuad).SetDelay(kNoteStagger * i);
    const engine::Ref<engine::GameObject> ref(&copy);
    const engine::Ref<MoneyFeedback> self(this);
    fly.OnComplete([ref, self] {
      if (self) self->Bump();
      if (ref) ref->engine().Destroy(*ref);
    });
  }
}

// Landings come 0.07 s apart but a pulse takes 0.18 s, two loops of 0.09 s, so pulses overlap.
// Each one therefore kills the running tween and resets the scale to 1; otherwise it would start
// from a half-swollen size and return to that. This also means both targets must rest at scale 1.
void MoneyFeedback::Bump() {
  auto pulse = [](engine::RectTransform* target, float scale) {
    if (!target) return;
    engine::Transform& t = target->transform();
    engine::tween::Kill(t, false);
    t.SetLocalScale(engine::Vec3(1));
    engine::tween::Scale(t, scale, kBumpSeconds)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(2, engine::LoopType::Yoyo);
  };
  pulse(coin.get(), kBumpScale);
  pulse(counter.get(), kCounterPulseScale);
}

std::string MoneyFeedback::Validate() const {
  if (maxNotes < 1) return "maxNotes must be at least 1";
  return {};
}

FL_REGISTER_COMPONENT(MoneyFeedback)

}  // namespace game
