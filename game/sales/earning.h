// Earning at a show platform: the rhythm of the pulses and the single money pickup that each
// pulse drops onto the platform's pile, shared by displayed dummies and default dummies.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/text.h"

namespace game::earning {

// The pulse period (the first pulse too comes one period after the start) and the tutorial and
// default dummies' fixed pay are balance entries (game/foundation/balance.h).

// The label rises this much over kRiseSeconds after each pulse, then hides and drops back.
inline constexpr float kRise = 0.5f;
inline constexpr float kRiseSeconds = 1;

// One pickup worth `amount`: a copy of `singleTemplate` on top of the pile under `area` (the
// n-th child at local height n x 0.05) with its scale pulse, and the label's text "<amount>$".
void DropSinglePickup(engine::GameObject& singleTemplate, engine::Transform& area, int amount,
                      engine::Text* label);

// "7$" for 7.
std::string WorthText(int amount);

// Shows the label and raises it by kRise over kRiseSeconds; at the end it hides the label and
// lowers it again, unless `owner` (a Dummy or DefaultDummy) has meanwhile unbound its
// dummyworthtext by stopping its earning: the label then belongs to whoever shows it now.
template <class Owner>
void RiseLabel(Owner& owner, engine::Text& label) {
  engine::Transform& t = label.transform();
  label.gameObject().SetActive(true);
  const engine::Ref<Owner> self(&owner);
  engine::tween::MoveLocalY(t, t.localPosition().y + kRise, kRiseSeconds).OnComplete([self] {
    if (!self || !self->dummyworthtext) return;
    engine::Transform& shown = self->dummyworthtext->transform();
    shown.gameObject().SetActive(false);
    engine::Vec3 p = shown.localPosition();
    p.y -= kRise;
    shown.SetLocalPosition(p);
  });
}

}  // namespace game::earning
