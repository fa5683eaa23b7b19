// Gif: the frame target found at start and the per-step frame change.
#include "game/ui/gif.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

void Gif::Start() {
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) {
    sprite2d = renderer;
    inCanvas = false;
  } else if (auto* image = GetComponent<engine::Image>()) {
    spriteCanvas = image;
    inCanvas = true;
  } else {
    engine::Log::Error("Sprite için component bulunamadı");
    return;
  }
  if (!gifSteps.empty()) Show(gifSteps[0]);
  // Frame 0 is already on show, so the first change must bring frame 1.
  step = 1;
}

void Gif::FixedUpdate() {
  _timer += engine().time().fixedDeltaTime;
  // The comparison is strict and the excess is dropped at the reset: with stepTime 0.1 and physics
  // steps of 0.04 s, the sum passes at 0.12, so each frame lasts three steps.
  if (!(_timer > stepTime)) return;
  if (static_cast<size_t>(step) < gifSteps.size()) Show(gifSteps[static_cast<size_t>(step)]);
  step += 1;
  _timer = 0;
  // Wraps right after the last frame is shown: with three frames, showing frame 2 moves step to 3
  // and then to 0. An empty list keeps it at 0.
  if (static_cast<size_t>(step) >= gifSteps.size()) step = 0;
}

void Gif::Show(const engine::AssetRef<engine::Sprite>& frame) {
  if (inCanvas) {
    if (engine::Image* image = spriteCanvas.get()) image->sprite = frame;
  } else if (engine::SpriteRenderer* renderer = sprite2d.get()) {
    renderer->sprite = frame;
  }
}

std::string Gif::Validate() const {
  if (gifSteps.size() < 2) return "gifSteps must hold at least two frames";
  return {};
}

FL_REGISTER_COMPONENT(Gif)

}  // namespace game
