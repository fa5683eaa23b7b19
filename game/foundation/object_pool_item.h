// ObjectPoolItem: one row of an object pool, its template, how many copies to make up front and
// whether the row may grow.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace game {

struct ObjectPoolItem {
  engine::Ref<engine::GameObject> objectToPool;  // the template that the row copies
  int amountToPool = 0;                          // copies made when the row is built
  bool shouldExpand = true;                      // one more copy when none is free

  ObjectPoolItem() = default;
  // A row made in code gets at least 2 copies.
  ObjectPoolItem(engine::Ref<engine::GameObject> object, int amount, bool expand)
      : objectToPool(object), amountToPool(amount > 2 ? amount : 2), shouldExpand(expand) {}

  FL_RECORD(ObjectPoolItem, FL_FIELDS(objectToPool, amountToPool, shouldExpand))
};

}  // namespace game
