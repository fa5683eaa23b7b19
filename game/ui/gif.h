// Gif: a looping sequence of sprites on this object's sprite renderer or interface image,
// advancing on physics steps: a frame lasts the first whole number of steps whose summed
// length exceeds stepTime.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/image.h"

namespace game {

class Gif : public engine::Component {
 public:
  std::vector<engine::AssetRef<engine::Sprite>> gifSteps;  // the frames in order, two or more
  float stepTime = 0.1f;                                   // seconds per frame

  // Shows frame 0 on the sprite renderer, else on the interface image; with neither it logs
  // "Sprite için component bulunamadı" and shows nothing from then on.
  void Start() override;
  void FixedUpdate() override;

  std::string Validate() const override;

  FL_COMPONENT(Gif, engine::Component,
               FL_FIELDS(gifSteps, stepTime, inCanvas, sprite2d, spriteCanvas, _timer, step),
               FL_OPS())

 private:
  bool inCanvas = false;  // frames go to the interface image, not the sprite renderer
  engine::Ref<engine::SpriteRenderer> sprite2d;
  engine::Ref<engine::Image> spriteCanvas;
  float _timer = 0;  // seconds since the last frame change, summed per step in float
  int step = 0;      // the next frame to show

  void Show(const engine::AssetRef<engine::Sprite>& frame);
};

}  // namespace game
