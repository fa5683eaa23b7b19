// The engine's hold on its store (declared in engine/core/engine.h): made, committed and deleted
// here, where the store's type is complete, so that the core needs only its declaration.
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"

namespace engine {

void PrefStoreDeleter::operator()(PrefStore* store) const {
  delete store;
}

PrefStorePtr MakeMemoryPrefStore() {
  return PrefStorePtr(new PrefStore());
}

bool CommitPrefs(PrefStore& store) {
  return store.Commit();
}

}  // namespace engine
