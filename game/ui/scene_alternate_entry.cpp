// SceneAlternateEntry: the entry start and its five steps; each wait may end before the tweens
// of its step do (the turn runs on into the flight).
#include "game/ui/scene_alternate_entry.h"

#include "engine/core/game_object.h"
#include "engine/tween/transform_tweens.h"
#include "game/ui/overlay_steps.h"

namespace game {

using engine::Ease;

void SceneAlternateEntry::Start() {
  if (overlay::SkipEntryOnFirstRun(*this)) return;
  Image->gameObject().SetActive(true);
  StartSequence(Animation());
}

engine::Sequence SceneAlternateEntry::Animation() {
  engine::tween::Scale(*Image, 2, 0.3f).SetEase(Ease::Linear);
  co_await engine::WaitSeconds(0.3f);
  engine::tween::RotateLocal(*Image, {0, 0, 180}, 0.8f, engine::RotateMode::Euler)
      .SetEase(Ease::OutSine);
  co_await engine::WaitSeconds(0.15f);
  engine::tween::MoveY(*Image, Target->position().y, 0.3f).SetEase(Ease::InQuad);
  engine::tween::Scale(*Image, 1, 0.5f).SetEase(Ease::Linear);
  co_await engine::WaitSeconds(0.2f);
  overlay::ShowScreens();
  co_await engine::WaitSeconds(0.3f);
  overlay::HideOverlayRoot(*this);
}

std::string SceneAlternateEntry::Validate() const {
  if (!transform().parent()) return "the entry must sit on a child of the overlay's root";
  if (!Image || !Target) return "Image and Target must name the covering image and its height";
  return {};
}

FL_REGISTER_COMPONENT(SceneAlternateEntry)

}  // namespace game
