// DummyArea: the welding station where dummies are built. At creation it places the first dummy
// (the tutorial dummy while "Tutorial" is 0) and points the three welding arms at it; each
// finished dummy asks it for the next one (DummyCreate), which it counts in "Tutorial".
#pragma once

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace game {

class DummyArea : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Dummy;          // template of a normal dummy holder
  engine::Ref<engine::GameObject> TutorialDummy;  // template of the tutorial dummy holder
  engine::Ref<engine::GameObject> arm1;  // the welding arms, each with a WeldingArmController
  engine::Ref<engine::GameObject> arm2;
  engine::Ref<engine::GameObject> arm3;
  engine::Ref<engine::GameObject> basket1;  // scene data; nothing reads them
  engine::Ref<engine::GameObject> basket2;
  engine::Ref<engine::GameObject> basket3;
  engine::Ref<engine::GameObject> showplat1;  // the three show platform slots
  engine::Ref<engine::GameObject> showplat2;
  engine::Ref<engine::GameObject> showplat3;
  engine::Ref<engine::Animator> conanim;  // scene data; nothing reads it

  // At creation, so that the first holder is the area's child 0 before any arm's first frame.
  void Awake() override;

  // The next dummy: "Tutorial" + 1, a new holder under the area, the arms re-pointed; an arm
  // holding a piece carries it there (MovingToConveyor), the others wait for rest (Wait) unless
  // a step of their cycle is due in their next frame.
  void DummyCreate();

  std::string Validate() const override;

  FL_COMPONENT(DummyArea, engine::Component,
               FL_FIELDS(Dummy, TutorialDummy, arm1, arm2, arm3, basket1, basket2, basket3,
                         showplat1, showplat2, showplat3, conanim),
               FL_OPS(DummyCreate))

 private:
  engine::GameObject* CreateHolder(const engine::GameObject& holderTemplate);
  void PointArms(engine::GameObject& holder);
  void SendArmsToNewDummy();
};

}  // namespace game
