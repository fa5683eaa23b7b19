// The steps that Generator and PanelGenerator share, written once: the frame's dwell and
// placing, holding the player at the charging spot, the tap hint and the reset when a collider
// leaves. `G` is either generator; each calls these where its own Part lists the steps, and
// keeps to itself what the two do differently (arrival amount, player pose, taps, hint rule).
#pragma once

#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "game/production/charge_rules.h"

namespace game::charge {

// A generator's frame: the dwell runs on every frame while isCanCharge holds, also after
// placing; once it has passed the player is placed (once), and every placed frame charges.
// The generator befriends this for its private PlacePlayer and Charge.
template <class G>
void RunFrame(G& g) {
  if (!g.isCanCharge) return;
  if (g.waitSecond(kDwellSeconds) && !g.icerdeyim) g.PlacePlayer();
  if (!g.icerdeyim) return;
  g.Charge();
}

// Placing, the part both generators do alike and in this order: inside, the joystick held at
// kHoldLimit, and the glide onto `point`.
template <class G>
void HoldPlayer(G& g) {
  g.icerdeyim = true;
  if (g.playerController) g.playerController->joysticklimit = kHoldLimit;
  if (g.Player && g.point) engine::tween::Move(*g.Player, g.point->position(), kGlideSeconds);
}

// The tap hint may be left empty.
inline void SetHintActive(engine::Transform* taptapimage, bool active) {
  if (taptapimage) taptapimage->gameObject().SetActive(active);
}

// A collider leaving, after the generator's own tap feedback and pose steps: the player is let
// go and the dwell starts over.
template <class G>
void ReleasePlayer(G& g) {
  g.isCanCharge = false;
  g.icerdeyim = false;
  if (g.playerController) g.playerController->joysticklimit = 0;
  g.delayTimer = 0;
  if (g.FillImage) g.FillImage->fillAmount = 0;
  SetHintActive(g.taptapimage.get(), false);
}

}  // namespace game::charge
