// How the engine makes and frees game objects. The memory of objects and components comes from
// the block pool (block_pool.h); the heap room of a freed object's name, tag and lists is kept
// here, emptied, for the next object made. Every object is constructed from scratch, so a new one
// never sees what the freed one held; nothing kept is an object, so nothing kept can be found.
#include "engine/core/engine.h"

namespace engine {
namespace {
// Enough for the bursts of a level (a frame that frees a few hundred objects); past it a freed
// object's parts go back to the system.
constexpr size_t kMaxSpareParts = 1024;
// A list or name that grew past this (a folder of many children) is not kept.
constexpr size_t kMaxSpareRoom = 64;

template <class List>
void DropIfLarge(List& list) {
  if (list.capacity() > kMaxSpareRoom) List().swap(list);
}
}  // namespace

GameObject* Engine::NewObject(std::string_view name) {
  GameObjectParts parts;
  if (!spareParts_.empty()) {
    parts = std::move(spareParts_.back());
    spareParts_.pop_back();
  }
  parts.name.assign(name);
  return new GameObject(*this, std::move(parts));
}

void Engine::FreeObject(GameObject* object) {
  GameObjectParts parts = object->ReleaseParts();
  delete object;
  if (!detail::kReuseFreedStorage || spareParts_.size() >= kMaxSpareParts) return;
  DropIfLarge(parts.name);
  DropIfLarge(parts.tag);
  DropIfLarge(parts.components);
  DropIfLarge(parts.componentView);
  DropIfLarge(parts.children);
  spareParts_.push_back(std::move(parts));
}

}  // namespace engine
