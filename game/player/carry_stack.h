// CarryStack: the rules that every carried column follows, the player's and each helper's alike:
// taking a pooled item, sliding it out of the area point, jumping it onto the back, and jumping the
// top item onto a pile. Each carrier keeps the state as its own fields and sets its own pace.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/foundation/object_pooler.h"
#include "game/player/carry_item.h"

namespace game {

// What differs between carriers; the rest of each move is the same for all.
struct CarryPace {
  float slideSeconds;   // the slide out of the area point
  float landingStep;    // height of one item on the back
  float pileJumpPower;  // the jump from the back onto a pile
};

// A carrier's stack fields, borrowed for the length of one call (build it anew for each).
class CarryStack {
 public:
  CarryStack(const CarryPace& pace, engine::Ref<ObjectPooler>& pooler,
             engine::Ref<engine::Transform>& triggerParent,
             std::vector<engine::Ref<engine::GameObject>>& stackList, int& stackCount,
             int& unStackCount)
      : pace_(pace),
        pooler_(pooler),
        triggerParent_(triggerParent),
        stackList_(stackList),
        stackCount_(stackCount),
        unStackCount_(unStackCount) {}

  // The next pooled item of `kind`; null without a pool or when a used-up row may not grow.
  engine::GameObject* Take(CarryItem kind) const;

  // Counts `item` in StackList from now on, shows it under the area point (TriggerParent) and
  // slides it out; when the slide ends, `land(item)` runs if the item still exists.
  template <class Landing>
  void SlideOut(engine::GameObject& item, Landing land) {
    engine::Ref<engine::GameObject> slid(item);
    StartSlide(item).OnComplete([slid, land] {
      if (slid) land(*slid);
    });
  }

  // Moves a slid item into `back`, jumps it `place` items high and counts it in StackCount.
  // Returns the jump (a carrier may follow its end).
  engine::Tween Land(engine::GameObject& item, engine::Transform* back, int place);

  // The top item (StackList must not be empty) jumps onto the pile at TriggerParent, one unit
  // further along the pile's local Z per item already there (or to its place in the pile's
  // BlockLayout), and lies flat; it leaves StackList and StackCount and counts in UnStackCount.
  // Returns the jump (none when the item no longer exists).
  engine::Tween PutTopOnPile();

 private:
  engine::Tween StartSlide(engine::GameObject& item);

  const CarryPace& pace_;
  engine::Ref<ObjectPooler>& pooler_;
  engine::Ref<engine::Transform>& triggerParent_;
  std::vector<engine::Ref<engine::GameObject>>& stackList_;
  int& stackCount_;
  int& unStackCount_;
};

}  // namespace game
