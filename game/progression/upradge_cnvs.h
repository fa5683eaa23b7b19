// UpradgeCnvs: the upgrade zone on the floor. While the player stands in its trigger volume his
// joystick threshold is raised so that he stays put, the dwell image fills over one second and
// then the upgrade panel opens; it closes in the first frame after he leaves.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "game/player/player_controller.h"

namespace game {

class UpradgeCnvs : public engine::Component {
 public:
  engine::Ref<PlayerController> playerController;
  engine::Ref<engine::Image> FillImage;       // the dwell, fill amount 0..1
  bool isCanUpradge = false;                  // the player is inside the zone
  engine::Ref<engine::GameObject> inccanvas;  // the upgrade panel this zone opens

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Update() override;

  std::string Validate() const override;

  FL_COMPONENT(UpradgeCnvs, engine::Component,
               FL_FIELDS(playerController, FillImage, isCanUpradge, inccanvas, delayTimer),
               FL_OPS())

  static constexpr float kDwellSeconds = 1;
  // Only an almost full joystick push moves the player while he is inside.
  static constexpr float kHoldLimit = 0.95f;

 private:
  float delayTimer = 0;  // seconds in the zone since the last entry, summed frame by frame

  // Advances the dwell by this frame's time; true once `moveDelay` seconds have passed (the
  // image is then left as it was), else shows the fraction on FillImage.
  bool waitSecond(float moveDelay);
  void SetJoystickLimit(float limit);
};

}  // namespace game
