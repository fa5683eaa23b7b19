// How the engine makes and frees game objects. The memory of objects and components comes from
// the block pool (block_pool.h); the heap room of a freed object's name, tag and lists is kept
// here, emptied, for the next object made. Every object is constructed from scratch, so a new one
// never sees what the freed one held; nothing kept is an object, so nothing kept can be found.
#include <algorithm>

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

// How many of the most recently kept parts are looked at for one whose lists fit the new object.
constexpr size_t kFitSearch = 16;

bool Fits(const GameObjectParts& parts, size_t components, size_t children) {
  return parts.components.capacity() >= components &&
         parts.componentView.capacity() >= components && parts.children.capacity() >= children;
}
}  // namespace

GameObject* Engine::NewObject(std::string_view name, size_t components, size_t children) {
  GameObjectParts parts;
  if (!spareParts_.empty()) {
    // The most recently freed room that fits, else the last one: always taking the last would
    // have copies of larger objects grow the lists of smaller ones again and again.
    const size_t last = spareParts_.size() - 1;
    size_t chosen = last;
    for (size_t i = 0; i < std::min(spareParts_.size(), kFitSearch); ++i)
      if (Fits(spareParts_[last - i], components, children)) {
        chosen = last - i;
        break;
      }
    parts = std::move(spareParts_[chosen]);
    if (chosen != last) spareParts_[chosen] = std::move(spareParts_[last]);
    spareParts_.pop_back();
  }
  parts.name.assign(name);
  // Room for the whole object before its transform goes in: growing from one would leave a
  // short-lived list behind for every new object.
  parts.components.reserve(std::max<size_t>(components, 1));
  parts.componentView.reserve(std::max<size_t>(components, 1));
  parts.children.reserve(children);
  return new GameObject(*this, std::move(parts));
}

void Engine::KeepListRoom(Component& component) {
  if (!detail::kReuseFreedStorage) return;
  for (const FieldInfo& f : component.type().fields)
    if (f.type->keepRoom) f.type->keepRoom(f.address(&component));
}

void Engine::FreeObject(GameObject* object) {
  for (Component* c : object->components()) KeepListRoom(*c);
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
