// Dummy: the factory's product, a figure of body parts whose element slots the welding arms
// fill. It wires itself to its holder, dummy area, walk targets and show platforms before its
// first frame; once complete it walks to a show platform (DummyComplete) and earns there.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

namespace game {

class DummyArea;

class Dummy : public engine::Component {
 public:
  // The slots still to be welded, in body-part order; the welding arms take them from the front.
  std::vector<engine::Ref<engine::Transform>> DummyElements;
  engine::Ref<engine::Animator> dummyanimator;   // on the holder, which is what moves
  bool isDummyComplete = false;                  // scene data; nothing reads it
  engine::Ref<engine::Transform> dummyposition;  // scene data; nothing reads it
  engine::Ref<DummyArea> dummyAreaScript;
  engine::Ref<engine::GameObject> arm1;  // scene data; nothing reads them
  engine::Ref<engine::GameObject> arm2;
  engine::Ref<engine::GameObject> arm3;
  // Walk targets: children 8, 9, 10 of the line root. dummytarget1's tag tells the layout.
  engine::Ref<engine::Transform> dummytarget1;
  engine::Ref<engine::Transform> dummytarget2;
  engine::Ref<engine::Transform> dummytarget3;
  engine::Ref<engine::Transform> showplat1;  // the dummy area's three show platform slots
  engine::Ref<engine::Transform> showplat2;
  engine::Ref<engine::Transform> showplat3;
  std::vector<engine::Ref<engine::Transform>> showplats;  // the slots open to this dummy
  int dummyworth = 0;                                     // paid once, as the big money pickup
  int dummyelementworth = 0;                              // paid by every single money pickup
  engine::Ref<engine::Text> dummyworthtext;  // the platform's label while this dummy earns there
  bool isEarn = false;                       // scene data; nothing reads it
  bool finish = false;  // while true every frame stops the earning; scene data only
  engine::Ref<engine::GameObject> money;           // big money template: holder child 3
  engine::Ref<engine::GameObject> moneytek;        // single money template: holder child 4
  engine::Ref<engine::Transform> bigmoneyarea;     // child 5 of the chosen platform's root
  engine::Ref<engine::Transform> singlemoneyarea;  // child 4 of the chosen platform's root

  void Start() override;
  void Update() override;

  // The completion sequence: start it with StartSequence(DummyComplete()) on this dummy. From
  // the last slot to the arrival on a platform: 15 + 2 + 2 + 4 + 3 = 26 s.
  engine::Sequence DummyComplete();

  // Earning: a single money pickup every 10 s, the first 10 s after the start.
  void EarnMoneyControl();
  void EarnMoneyStart();
  // Cancels the earning and unbinds the label; a label rise under way then ends without effect.
  void EarnMoneyStop();

  // The chosen show platform slot; null until the completion sequence chose one.
  engine::Transform* targetShowPlat() const { return TargetShowPlat.get(); }
  bool IsTutorialDummy() const;

  FL_COMPONENT(Dummy, engine::Component,
               FL_FIELDS(DummyElements, dummyanimator, isDummyComplete, dummyposition,
                         dummyAreaScript, arm1, arm2, arm3, dummytarget1, dummytarget2,
                         dummytarget3, showplat1, showplat2, showplat3, showplats, dummyworth,
                         dummyelementworth, dummyworthtext, isEarn, finish, money, moneytek,
                         bigmoneyarea, singlemoneyarea, TargetShowPlat, TargetDummy),
               FL_OPS(EarnMoneyControl, EarnMoneyStart, EarnMoneyStop))

 private:
  void ListElements();

  // The completion sequence's steps (dummy_complete.cpp).
  struct Replaced {
    engine::Vec3 position;  // where the earlier holder stood
    int worth;              // the earlier dummy's dummyworth
  };
  bool ChoosePlatform();
  void WalkToTarget(bool mirrored);
  void TakePlaceMirrored();
  void TakePlaceNormal();
  Replaced ReplaceEarlier();
  void PlaceBigMoney(engine::Vec3 at, engine::Vec3 pulse, int worth, engine::Transform& root);
  void StopDefaultDummy(engine::Transform& root);
  void Display(engine::Transform& root, const char* showTrigger);
  void Trigger(const char* name);

  engine::Ref<engine::Transform> TargetShowPlat;  // the chosen show platform slot
  engine::Ref<engine::Transform> TargetDummy;     // the walk target of that platform
};

}  // namespace game
