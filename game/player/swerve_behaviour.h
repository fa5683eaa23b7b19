// SwerveBehaviour: drag steering. While the primary pointer is held, the horizontal drag since
// the press, as a share of the screen width, moves a transform sideways within +-SwerveRange.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace game {

class SwerveBehaviour : public engine::Component {
 public:
  engine::Ref<engine::Transform> PlayerTransform;  // the transform moved sideways
  float SwerveFactor = 0;                          // offset per screen width of drag
  float SwerveRange = 0;                           // the farthest local X either way
  // Overlay rectangles at the press point and the current drag point.
  engine::Ref<engine::RectTransform> rectZero;
  engine::Ref<engine::RectTransform> rectDynamic;

  void Update() override;

  FL_COMPONENT(SwerveBehaviour, engine::Component,
               FL_FIELDS(PlayerTransform, SwerveFactor, SwerveRange, rectZero, rectDynamic, startX,
                         rangeX),
               FL_OPS())

 private:
  void Press(engine::Vec2 pointer);
  void Hold(engine::Vec2 pointer, float screenWidth);
  void Release();

  float startX = 0;  // local X of PlayerTransform at the press
  float rangeX = 0;  // the last computed offset, before the clamp
};

}  // namespace game
