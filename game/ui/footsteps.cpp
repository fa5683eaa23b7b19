// Footsteps: distance over the floor since the last step.
#include "game/ui/footsteps.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "game/ui/sound_cue.h"

namespace game {

// Start sets the reference point, and each LateUpdate adds the horizontal distance from it to a
// running total that triggers a step sound at each stride. Height changes count for nothing.
void Footsteps::Start() {
  last_ = transform().position();
}

void Footsteps::LateUpdate() {
  const engine::Vec3 at = transform().position();
  const float dx = at.x - last_.x, dz = at.z - last_.z;
  // Updated before the jump test, so a placement is not measured again next frame.
  last_ = at;
  const float moved = std::sqrt(dx * dx + dz * dz);
  if (moved > stride) {  // placed, not walked
    walked_ = 0;
    return;
  }
  walked_ += moved;
  if (walked_ < stride) return;
  // The excess carries over: 1.5 m walked at stride 1.4 leaves 0.1 m.
  walked_ -= stride;
  SoundCue::Play(FeedbackSound::Footstep, left_ ? lowPitch : highPitch);
  left_ = !left_;
}

std::string Footsteps::Validate() const {
  if (!(stride > 0)) return "stride must be above 0";
  if (!(lowPitch >= 0.1f && lowPitch <= 4 && highPitch >= 0.1f && highPitch <= 4))
    return "pitches must be within 0.1..4";
  return {};
}

FL_REGISTER_COMPONENT(Footsteps)

}  // namespace game
