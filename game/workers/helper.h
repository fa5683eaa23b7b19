// Helper: a hired worker that runs the carry loop on its own. It only moves its target marker
// (to a resource point, then to a stock point once its stack is full); the areas it walks into
// start and stop its stacking and unloading through the same operations as the player's.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/foundation/object_pooler.h"
#include "game/foundation/progress_keys.h"
#include "game/player/carry_item.h"
#include "game/player/carry_stack.h"

namespace game {

class Helper : public engine::Component {
 public:
  engine::Ref<engine::NavMeshAgent> myTransform;  // the helper's navigation agent
  engine::Ref<engine::Transform> TargetPos;       // its world position is the destination
  engine::Ref<engine::GameObject> Target;         // the marker that KaynakGo and StockGo move
  engine::Ref<engine::Transform> stack;           // carried items sit under it
  engine::Ref<engine::Animator> helperanim;  // bools "Idle" and "Run"; found before the first frame
  engine::Ref<ObjectPooler> WoodObjPooler;   // carry pool: rows 0 wood, 1 iron, 2 diamond
  int StackCount = 0;                        // items landed on the back
  int maxStack = 0;                          // scene data; nothing reads it
  int UnStackCount = 0;                      // items unloaded so far; nothing reads it
  engine::Vec3 TriggerPos{0, 0, 0};          // set by the areas; not read here
  engine::Ref<engine::Transform> TriggerParent;  // an area's item entry point, or a pile
  // Items held in the order taken, including those still on their way to the back.
  std::vector<engine::Ref<engine::GameObject>> StackList;
  bool UnLoadingArea = false;  // scene data; nothing reads it
  // Destinations at the unloading areas: each a child of its pile, nested
  // Station/PileRoot/Pile/Point. Index 0 is the default; the parent of index 1 opens the others.
  std::vector<engine::Ref<engine::Transform>> StockPoints;
  // Destinations at the resource areas, one per area (wood, iron, diamond), each a child of its
  // area whose parent is the site root that a purchase opens; index 0 is always open.
  std::vector<engine::Ref<engine::Transform>> KaynakPoints;

  void Start() override;
  void Update() override;

  void KaynakGo();
  void StockGo();

  void WoodStackControl();
  void WoodStackStart();
  void WoodStackStop();
  void IronStackControl();
  void IronStackStart();
  void IronStackStop();
  void DiamondStackControl();
  void DiamondStackStart();
  void DiamondStackStop();

  void WoodUnloadingControl();
  void WoodUnloadingStart();
  void WoodUnloadingStop();
  void IronUnloadingControl();
  void IronUnloadingStart();
  void IronUnloadingStop();
  void DiamondUnloadingControl();
  void DiamondUnloadingStart();
  void DiamondUnloadingStop();

  // A carried item of a saved world: taken from the pool and landed on the back at once.
  void PutOnBack(CarryItem kind);

  std::string Validate() const override;

  FL_COMPONENT(Helper, engine::Component,
               FL_FIELDS(myTransform, TargetPos, Target, stack, helperanim, WoodObjPooler,
                         StackCount, maxStack, UnStackCount, TriggerPos, TriggerParent, StackList,
                         UnLoadingArea, a, StockPoints, KaynakPoints),
               FL_OPS(KaynakGo, StockGo, WoodStackControl, WoodStackStart, WoodStackStop,
                      IronStackControl, IronStackStart, IronStackStop, DiamondStackControl,
                      DiamondStackStart, DiamondStackStop, WoodUnloadingControl, WoodUnloadingStart,
                      WoodUnloadingStop, IronUnloadingControl, IronUnloadingStart,
                      IronUnloadingStop, DiamondUnloadingControl, DiamondUnloadingStart,
                      DiamondUnloadingStop))

 private:
  // Set when a full stack has sent the helper to a stock point, so that StockGo runs once per
  // trip; cleared by KaynakGo. Listed above so that the state dump shows it.
  bool a = false;

  void StackStep(CarryItem kind);
  void Land(engine::GameObject& item, CarryItem kind);
  // One item onto the pile; true when the stack has just become empty.
  bool UnloadStep();
  bool Qualifies(const engine::Transform* point) const;
  bool AnyQualifies() const;
  void SetRunning(bool running);
  CarryStack Carry();

  keys::ResolvedKey<keys::IntKey> capacityKey_{keys::kHelperCapacity};  // read every step
};

}  // namespace game
