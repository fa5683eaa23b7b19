// SceneAddress: where an object sits in the scene as child indexes from the root list, so that a
// saved record names the same object in the next session (the scene file fixes the hierarchy)
// without depending on addresses or names, which repeat.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "game/persistence/record_bytes.h"

namespace game::persistence {

// The root's index among the engine's roots, then each child index down to `t`.
std::vector<int> AddressOf(const engine::Transform& t);
// The transform at `address`; null when the scene has nothing there.
engine::Transform* Resolve(const engine::Engine& engine, const std::vector<int>& address);

void WriteAddress(RecordWriter& out, const engine::Transform& t);
bool ReadAddress(RecordReader& in, std::vector<int>& address);

// The component of type T on the object at the address read from `in`; null when there is none
// (the reader stays usable: the caller skips that entry).
template <class T>
T* ReadComponent(RecordReader& in, const engine::Engine& engine) {
  std::vector<int> address;
  if (!ReadAddress(in, address)) return nullptr;
  engine::Transform* t = Resolve(engine, address);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace game::persistence
