// PlayerTriggerController: the column of items on the player character's back. Resource areas
// start its stacking (one pooled item every 0.2 s, slid out of the area and jumped onto the
// back, up to "PlayerCapacity"); unloading areas start its unloading onto their pile.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "game/foundation/object_pooler.h"
#include "game/foundation/progress_keys.h"
#include "game/player/carry_item.h"
#include "game/player/carry_stack.h"

namespace game {

class PlayerTriggerController : public engine::Component {
 public:
  // The one controller of the scene; null before it is created and after it is destroyed.
  static PlayerTriggerController* Instance();

  engine::Ref<ObjectPooler> WoodObjPooler;  // carry pool: rows 0 wood, 1 iron, 2 diamond, 3 money
  int StackCount = 0;    // items landed on the back; the next landing height is StackCount * 0.2
  int UnStackCount = 0;  // items put on piles and not yet taken by a cutting arm
  engine::Vec3 TriggerPos{0, 0, 0};              // world position of TriggerParent; not read here
  engine::Ref<engine::Transform> TriggerParent;  // the current area point, set by the areas
  // Carried items in pickup order, the top last; counts an item from the moment it is taken.
  std::vector<engine::Ref<engine::GameObject>> StackList;
  bool UnLoadingArea = false;                 // scene data, read by the catching arm
  engine::Ref<engine::Transform> pocket;      // where paid money notes start
  engine::Ref<engine::Transform> maxText;     // the capacity-full label
  engine::Ref<engine::Transform> mainhelper;  // child i is helper worker i

  void Awake() override;
  void Start() override;
  void Update() override;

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

  // Money payment into the purchase zone at TriggerParent (money_payment.cpp): a tick first
  // 0.5 s after Control, then every frame, until Stop.
  void MoneyStackControl();
  void MoneyStackStart();
  void MoneyStackStop();

  // A carried item of a saved world: taken from the pool and landed on the back at once.
  void PutOnBack(CarryItem kind);
  // StackList holds "PlayerCapacity" items (or more): a stacking tick adds nothing.
  bool ColumnFull() const;

  // Bound to the level-start event in the scene data; writes "a" to the debug log.
  void LevelStarded();

  std::string Validate() const override;

  FL_COMPONENT(PlayerTriggerController, engine::Component,
               FL_FIELDS(WoodObjPooler, StackCount, UnStackCount, TriggerPos, TriggerParent,
                         StackList, UnLoadingArea, pocket, maxText, mainhelper),
               FL_OPS(WoodStackControl, WoodStackStart, WoodStackStop, IronStackControl,
                      IronStackStart, IronStackStop, DiamondStackControl, DiamondStackStart,
                      DiamondStackStop, WoodUnloadingControl, WoodUnloadingStart, WoodUnloadingStop,
                      IronUnloadingControl, IronUnloadingStart, IronUnloadingStop,
                      DiamondUnloadingControl, DiamondUnloadingStart, DiamondUnloadingStop,
                      MoneyStackControl, MoneyStackStart, MoneyStackStop, LevelStarded))

 private:
  // Child 2 of the character: the holder that the column stands in.
  static constexpr int kHolderChild = 2;

  void StackTick(CarryItem kind);
  void Land(engine::GameObject& item);
  void UnloadTick();
  void SetLabelActive(bool active);
  CarryStack Carry();

  // Read at every stacking tick and every payment tick (each frame while paying in).
  mutable keys::ResolvedKey<keys::IntKey> capacityKey_{keys::kPlayerCapacity};
  keys::ResolvedKey<keys::FloatKey> moneyKey_{keys::kTotalMoney};
};

}  // namespace game
