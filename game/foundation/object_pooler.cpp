// ObjectPooler: building rows, the ring search that hands copies out, and growing rows.
#include "game/foundation/object_pooler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

void ObjectPooler::Awake() {
  SharedInstance = this;
  pooledObjectsList.clear();
  pooledObjects.clear();
  positions.clear();
  for (int i = 0; i < static_cast<int>(itemsToPool.size()); ++i) ObjectPoolItemToPooledObject(i);
}

engine::GameObject* ObjectPooler::GetPooledObject(int index) {
  if (!IsRow(index, "GetPooledObject")) return nullptr;
  const auto& row = pooledObjectsList[index];
  const int n = static_cast<int>(row.size());
  const int p = positions[index];
  // Every slot but p, starting after it: the copy handed out last is never examined.
  for (int i = 1; i < n; ++i) {
    const int slot = (p + i) % n;
    engine::GameObject* copy = row[slot].get();
    if (copy && !copy->transform().destroyPending() && !copy->activeInHierarchy()) {
      positions[index] = slot;
      return copy;
    }
  }
  if (!itemsToPool[index].shouldExpand) return nullptr;
  // The new copy goes to the end; the cursor stays, so the next search covers it.
  // Indexed again: the copy's creation handlers may have added rows.
  engine::GameObject* copy = MakeCopy(itemsToPool[index]);
  if (copy) pooledObjectsList[index].emplace_back(copy);
  return copy;
}

std::vector<engine::Ref<engine::GameObject>>* ObjectPooler::GetAllPooledObjects(int index) {
  if (!IsRow(index, "GetAllPooledObjects")) return nullptr;
  return &pooledObjectsList[index];
}

int ObjectPooler::AddObject(engine::GameObject* object, int amount, bool shouldExpand) {
  itemsToPool.emplace_back(object, amount, shouldExpand);
  const int index = static_cast<int>(itemsToPool.size()) - 1;
  ObjectPoolItemToPooledObject(index);
  return index;
}

void ObjectPooler::ObjectPoolItemToPooledObject(int index) {
  if (index < 0 || index >= static_cast<int>(itemsToPool.size())) {
    engine::Log::Error(engine::Str("ObjectPooler '", gameObject().name, "': no row ", index,
                                   " to build (", itemsToPool.size(), " rows)"));
    return;
  }
  const ObjectPoolItem item = itemsToPool[index];  // a copy: creation handlers may add rows
  pooledObjects.clear();
  for (int i = 0; i < item.amountToPool; ++i) {
    engine::GameObject* copy = MakeCopy(item);
    if (!copy) break;  // no template: said once, the row stays empty
    pooledObjects.emplace_back(copy);
  }
  pooledObjectsList.push_back(pooledObjects);
  positions.push_back(0);
}

std::string ObjectPooler::Validate() const {
  for (size_t i = 0; i < itemsToPool.size(); ++i) {
    if (!itemsToPool[i].objectToPool)
      return engine::Str("itemsToPool[", i, "].objectToPool is not set");
    // Every copy is built at once when the scene starts: a wrong number must not take minutes.
    if (itemsToPool[i].amountToPool < 0 || itemsToPool[i].amountToPool > kMaxAmountToPool)
      return engine::Str("itemsToPool[", i, "].amountToPool must be 0..", kMaxAmountToPool,
                         ", not ", itemsToPool[i].amountToPool);
  }
  if (!itemsToPool.empty() && !spawnTransform) return "spawnTransform is not set";
  return {};
}

bool ObjectPooler::IsRow(int index, const char* operation) const {
  if (index >= 0 && index < static_cast<int>(pooledObjectsList.size())) return true;
  engine::Log::Error(engine::Str("ObjectPooler '", gameObject().name, "': ", operation,
                                 " asked for row ", index, " of ", pooledObjectsList.size(),
                                 "; nothing handed out"));
  return false;
}

engine::GameObject* ObjectPooler::MakeCopy(const ObjectPoolItem& item) {
  const engine::GameObject* original = item.objectToPool.get();
  if (!original) {
    engine::Log::Error(engine::Str("ObjectPooler '", gameObject().name,
                                   "': a row's template is gone; no copy made"));
    return nullptr;
  }
  engine::GameObject& copy = engine().Instantiate(*original);
  copy.SetActive(false);
  copy.transform().SetParent(&transform(), true);
  if (const engine::Transform* spawn = spawnTransform.get())
    copy.transform().SetPosition(spawn->position());
  copy.transform().SetLocalEulerAngles({0, 0, 0});
  return &copy;
}

FL_REGISTER_COMPONENT(ObjectPooler)

}  // namespace game
