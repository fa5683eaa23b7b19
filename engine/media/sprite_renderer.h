// SpriteRenderer: draws a sprite as a quad in the object's local XY plane, facing -Z (towards a
// camera that looks along +Z), tinted by `color`. Later `sortingOrder` draws on top.
#pragma once

#include "engine/core/component.h"
#include "engine/media/sprite.h"

namespace engine {

class SpriteRenderer final : public Component {
 public:
  AssetRef<Sprite> sprite;  // null draws nothing
  Color color;              // multiplied with the sprite's own colour
  int sortingOrder = 0;

  FL_COMPONENT(SpriteRenderer, Component, FL_FIELDS(sprite, color, sortingOrder), FL_OPS())
};

}  // namespace engine
