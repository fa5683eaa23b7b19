// WoodArea: a resource area handing out wood, iron or diamond items (its own tag tells which).
// After one second of dwelling it latches one visitor (the player or a helper), points it at its
// item entry point and plays "onTrigger", whose animation event starts the visitor's stacking;
// the next exit of any collider releases the latch, and "exitTrigger" stops the stacking. The
// player and helpers inside together are served in turn.
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"

namespace game {

class WoodArea : public engine::Component {
 public:
  engine::Ref<engine::Animator> WoodAreaAnim;  // found before the first frame on the area's object
  engine::Ref<engine::Image> fillimage;        // dwell progress, fill 0..1
  bool icerdeyim = false;                      // cleared on every exit; nothing reads it
  bool a = false;              // the latch: a visitor is being served until the next exit
  bool playericeride = false;  // set on every stay of the player, cleared when he leaves
  bool helpericeride = false;  // one flag for all helpers

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // Animation events of "onTrigger" and "exitTrigger": start and stop the latched visitor's
  // stacking of this area's kind.
  void StackStart();
  void StackStop();

  std::string Validate() const override;

  FL_COMPONENT(WoodArea, engine::Component,
               FL_FIELDS(WoodAreaAnim, fillimage, icerdeyim, a, playericeride, helpericeride, temp,
                         delayTimer),
               FL_OPS(StackStart, StackStop))

 private:
  // Child 1 of the area: the item entry point that new items appear under.
  static constexpr int kEntryPointChild = 1;

  // The visitor latched last; kept after it leaves so that StackStop still reaches it.
  engine::Ref<engine::GameObject> temp;
  float delayTimer = 0;  // seconds of dwelling since the last exit

  void PlayerStays(engine::GameObject& player);
  void HelperStays(engine::GameObject& helper);
  void Latch(engine::GameObject& visitor);
  bool PlayerServedLast() const;
  // The player is inside and his column holds "PlayerCapacity" items.
  bool PlayerColumnFull() const;
  // Releases the latch of a player whose turn is over, for a helper waiting behind him.
  void EndTurn();
  // Advances the dwell by one physics step; true once `moveDelay` seconds have been reached.
  bool waitSecond(float moveDelay);
  void CallLatched(bool start);
};

}  // namespace game
