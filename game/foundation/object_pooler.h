// ObjectPooler: rows of pre-made copies of templates, built once at creation and handed out by
// row index. The pool keeps no record of use: a copy is free while it is not active in the
// scene, so a user gives one back by deactivating it, wherever it then hangs.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "game/foundation/object_pool_item.h"

namespace game {

class ObjectPooler : public engine::Component {
 public:
  // The pool created last; the game's components reach their pools through their own fields.
  static inline engine::Ref<ObjectPooler> SharedInstance;

  std::vector<ObjectPoolItem> itemsToPool;        // the rows; a row's index is its place here
  engine::Ref<engine::Transform> spawnTransform;  // every new copy starts at its world position
  // Per row, its copies in creation order; a copy's index is its slot.
  std::vector<std::vector<engine::Ref<engine::GameObject>>> pooledObjectsList;
  // The copies of the row built last, as the builder made them (nothing reads it).
  std::vector<engine::Ref<engine::GameObject>> pooledObjects;
  std::vector<int> positions;  // per row, the slot handed out last (the cursor)

  void Awake() override;

  // A free copy of row `index`, still inactive, or null when none is free and the row may not
  // grow. The search starts after the slot handed out last and never examines that slot, so the
  // caller must activate each copy before taking the next one.
  engine::GameObject* GetPooledObject(int index);
  // The row's own list (changes to it change the row); null for an index outside the rows.
  std::vector<engine::Ref<engine::GameObject>>* GetAllPooledObjects(int index);
  // Appends and builds a row of max(amount, 2) copies; returns its index.
  int AddObject(engine::GameObject* object, int amount, bool shouldExpand);
  // Builds row `index` from its ObjectPoolItem.
  void ObjectPoolItemToPooledObject(int index);

  // The most copies a scene may ask a row for (the factory asks for at most 40).
  static constexpr int kMaxAmountToPool = 10'000;
  std::string Validate() const override;

  FL_COMPONENT(ObjectPooler, engine::Component,
               FL_FIELDS(itemsToPool, spawnTransform, pooledObjectsList, pooledObjects, positions),
               FL_OPS())

 private:
  bool IsRow(int index, const char* operation) const;
  // A new inactive copy of `item`'s template under this pool, at the spawn position.
  engine::GameObject* MakeCopy(const ObjectPoolItem& item);
};

}  // namespace game
