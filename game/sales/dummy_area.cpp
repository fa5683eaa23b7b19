// DummyArea: the first dummy at creation and each next one, with the welding arms re-pointed.
#include "game/sales/dummy_area.h"

#include "engine/core/engine.h"
#include "game/foundation/progress_keys.h"
#include "game/sales/dummy.h"
#include "game/sales/dummy_hierarchy.h"
#include "game/sales/dummy_welder.h"

namespace game {
// A negative "Tutorial" (never written by the game) places no dummy at all.
void DummyArea::Awake() {
  const int tutorial = keys::Get(engine().prefs(), keys::kTutorial);
  if (tutorial < 0) return;
  // Only a count of exactly 0 brings the tutorial dummy; from 1 on, the area starts with a normal
  // one.
  const engine::GameObject* holderTemplate = tutorial == 0 ? TutorialDummy.get() : Dummy.get();
  if (!holderTemplate) return;
  if (engine::GameObject* holder = CreateHolder(*holderTemplate)) PointArms(*holder);
}

// Runs while the finished dummy's holder is still under the area. The count rises even when no
// template is set; after the tutorial dummy it goes from 0 to 1, so a later Awake picks the normal
// template.
void DummyArea::DummyCreate() {
  engine::PrefStore& prefs = engine().prefs();
  keys::Set(prefs, keys::kTutorial, keys::Get(prefs, keys::kTutorial) + 1);
  engine::GameObject* holder = Dummy ? CreateHolder(*Dummy) : nullptr;
  if (holder) PointArms(*holder);
  // Must follow PointArms, so that an arm with a piece in hand already has the new dummy as its
  // target.
  SendArmsToNewDummy();
}

engine::GameObject* DummyArea::CreateHolder(const engine::GameObject& holderTemplate) {
  // The area must be the parent: Dummy::Start climbs from the holder to find its DummyArea and the
  // line root.
  return &engine().Instantiate(holderTemplate, &transform());
}

void DummyArea::PointArms(engine::GameObject& holder) {
  engine::Transform* dummyObject = holder.transform().GetChild(hierarchy::kHolderDummy);
  // The game:: prefix is needed because the member Dummy hides the class name here.
  game::Dummy* dummy =
      dummyObject ? dummyObject->gameObject().GetComponent<game::Dummy>() : nullptr;
  for (const auto* arm : {&arm1, &arm2, &arm3})
    if (DummyWelder* welder = *arm ? FindDummyWelder(**arm) : nullptr) welder->WeldOnto(dummy);
}

void DummyArea::SendArmsToNewDummy() {
  for (const auto* arm : {&arm1, &arm2, &arm3})
    if (DummyWelder* welder = *arm ? FindDummyWelder(**arm) : nullptr) welder->ServeNewDummy();
}

std::string DummyArea::Validate() const {
  if (!Dummy || !TutorialDummy)
    return "Dummy and TutorialDummy must name the two dummy holder templates";
  // An unset arm passes, since the loops above skip it.
  for (const auto* arm : {&arm1, &arm2, &arm3})
    if (*arm && !FindDummyWelder(**arm))
      return "arm1, arm2 and arm3 must each name an object with a WeldingArmController, or null";
  if (!showplat1 || !showplat2 || !showplat3)
    return "showplat1, showplat2 and showplat3 must name the show platform slots";
  return {};
}

FL_REGISTER_COMPONENT(DummyArea)

}  // namespace game
