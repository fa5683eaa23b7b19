// SwerveBehaviour: press, hold and release of the primary pointer, first matching case only.
#include "game/player/swerve_behaviour.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace game {

void SwerveBehaviour::Update() {
  const engine::Input& input = engine().Get<engine::Input>();
  if (input.GetMouseButtonDown(0)) {
    Press(input.mousePosition());
  } else if (input.GetMouseButton(0)) {
    Hold(input.mousePosition(), static_cast<float>(input.screenWidth()));
  } else if (input.GetMouseButtonUp(0)) {
    Release();
  }
}

// An overlay's world space is screen pixels, so the rectangles go under the pointer.
void SwerveBehaviour::Press(engine::Vec2 pointer) {
  if (PlayerTransform) startX = PlayerTransform->localPosition().x;
  if (rectZero) rectZero->transform().SetPosition({pointer.x, 0, 0});
}

// The rectangles' anchored positions are read after the move (GetAnchoredPosition syncs them).
// The clamp is on the resulting place, so no drag puts the transform beyond +-SwerveRange.
void SwerveBehaviour::Hold(engine::Vec2 pointer, float screenWidth) {
  if (!rectZero || !rectDynamic || !PlayerTransform) return;
  rectDynamic->transform().SetPosition({pointer.x, 0, 0});
  const float drag = rectDynamic->GetAnchoredPosition().x - rectZero->GetAnchoredPosition().x;
  rangeX = SwerveFactor * (drag / screenWidth);
  PlayerTransform->SetLocalPosition(
      {std::max(-SwerveRange, std::min(startX + rangeX, SwerveRange)), 0, 0});
}

void SwerveBehaviour::Release() {
  if (rectZero) rectZero->transform().SetPosition({0, 0, 0});
  if (rectDynamic) rectDynamic->transform().SetPosition({0, 0, 0});
}

FL_REGISTER_COMPONENT(SwerveBehaviour)

}  // namespace game
