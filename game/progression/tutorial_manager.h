// TutorialManager: guides a fresh game through its first loop (collect, unload, charge the
// battery, charge the panel computer) by switching four arrows and two hint canvases as the
// player's carry stack, one battery and one panel computer reach each step. It ends for good
// when the panel computer is full or once the stored "Tutorial" count is above 0.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/foundation/progress_keys.h"

namespace game {

class Batery;
class PanelPc;
class PlayerTriggerController;

class TutorialManager : public engine::Component {
 public:
  engine::Ref<PlayerTriggerController> player;  // its StackList is watched
  engine::Ref<Batery> batery;                   // its batteryIsFull is read
  engine::Ref<PanelPc> panel;                   // its panelIsFull is read
  // The guide arrows of the four steps; the scene starts with arrow1 active, the others not.
  engine::Ref<engine::GameObject> arrow1;
  engine::Ref<engine::GameObject> arrow2;
  engine::Ref<engine::GameObject> arrow3;
  engine::Ref<engine::GameObject> arrow4;
  // Hints shown from the third and from the fourth step on.
  engine::Ref<engine::GameObject> canvas1;
  engine::Ref<engine::GameObject> canvas2;

  void Start() override;
  void Update() override;

  std::string Validate() const override;

  FL_COMPONENT(TutorialManager, engine::Component,
               FL_FIELDS(player, batery, panel, arrow1, arrow2, arrow3, arrow4, canvas1, canvas2,
                         stackok, unloadingok, batteryok, panelok),
               FL_OPS())

  // Items the player must carry at once to pass the collect step.
  static constexpr int kCollected = 2;

 private:
  // Not stored: a restart before the end begins again at the first step.
  bool stackok = false;      // the player has carried two or more items
  bool unloadingok = false;  // after that, his stack has been emptied
  bool batteryok = false;    // after that, the battery was seen full
  bool panelok = false;      // kept for the dump; nothing reads or sets it

  bool Over() const;
  mutable keys::ResolvedKey<keys::IntKey> tutorialKey_{keys::kTutorial};  // read every frame
  // The collect and unload steps; nothing before the player has carried two items at once.
  void TrackStack(int carried);
  void TrackBattery();
  void TrackPanel();
};

}  // namespace game
