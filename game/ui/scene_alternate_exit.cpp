// SceneAlternateExit: the four steps of the exit sequence.
#include "game/ui/scene_alternate_exit.h"

#include "engine/tween/transform_tweens.h"
#include "game/ui/overlay_steps.h"

namespace game {

using engine::Ease;

void SceneAlternateExit::ExitAnimation(bool fail) {
  StartSequence(Animation(fail));
}

engine::Sequence SceneAlternateExit::Animation(bool fail) {
  // This component's own transform is lifted to the away height; the image drops back to the
  // noted one.
  const engine::Vec3 own = transform().position();
  transform().SetPosition({own.x, Target->position().y, own.z});
  engine::tween::MoveY(*Image, own.y, 0.3f).SetEase(Ease::InQuad);
  engine::tween::Scale(*Image, 2, 0.3f).SetEase(Ease::Linear);
  co_await engine::WaitSeconds(0.3f);
  engine::tween::RotateLocal(*Image, {0, 0, -180}, 0.8f, engine::RotateMode::Euler)
      .SetEase(Ease::OutSine);
  co_await engine::WaitSeconds(0.3f);
  engine::tween::Scale(*Image, 50, 0.3f).SetEase(Ease::Linear);
  co_await engine::WaitSeconds(0.3f);
  overlay::FireLevelEvent(fail);
}

std::string SceneAlternateExit::Validate() const {
  if (!Image || !Target) return "Image and Target must name the covering image and its height";
  return {};
}

FL_REGISTER_COMPONENT(SceneAlternateExit)

}  // namespace game
