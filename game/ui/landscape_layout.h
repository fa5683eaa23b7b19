// LandscapeLayout: a second placement of an interface element for windows wider than tall. The
// element's own anchors, position and size are its portrait layout; in landscape it takes the
// wide ones (and, with wideScale, a uniform scale of its contents), and back again when the
// window turns. Looks only.
//
// Put it on a container that no tween moves (its children may animate freely): it rewrites the
// container's rect whenever the window's shape changes side.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class LandscapeLayout : public engine::Component {
 public:
  engine::Vec2 wideAnchorMin{0.5f, 0.5f};
  engine::Vec2 wideAnchorMax{0.5f, 0.5f};
  engine::Vec2 wideAnchoredPosition{0, 0};
  engine::Vec2 wideSizeDelta{100, 100};
  // The element and its children drawn this much smaller or larger in landscape, about its pivot:
  // a stack of elements laid out for a tall window fits a short one.
  float wideScale = 1;
  // The wide placement holds while the canvas's width / height is above this: 1 for windows wider
  // than tall; lower for an element that is short of room in a squarish portrait window too.
  float wideFromAspect = 1;

  // True while the element's canvas is wider than wideFromAspect says.
  bool Landscape() const;

  void Awake() override;
  void LateUpdate() override { Apply(); }
  std::string Validate() const override;

  FL_COMPONENT(LandscapeLayout, engine::Component,
               FL_FIELDS(wideAnchorMin, wideAnchorMax, wideAnchoredPosition, wideSizeDelta,
                         wideScale, wideFromAspect),
               FL_OPS())

 private:
  struct Placement {
    engine::Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta;
    engine::Vec3 scale;
  };
  void Apply();

  Placement portrait_{};
  int applied_ = -1;  // -1 none yet, 0 portrait, 1 landscape
};

}  // namespace game
