// Destruction: marking, the end-of-frame flush, immediate deletion and the lists' upkeep.
#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

void Engine::MarkDestroyed(GameObject& object) {
  object.destroyPending_ = true;
  if (object.transform_->watched_) object.transform_->NoteWatchedMove();
  for (Component* c : object.componentView_) c->destroyPending_ = true;
  for (Transform* child : object.transform_->children_) MarkDestroyed(child->gameObject());
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  MarkDestroyed(object);
  destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
  if (&component == &component.gameObject().transform()) {
    Destroy(component.gameObject());
    return;
  }
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  Transform& t = component.transform();
  if (t.watched_) t.NoteWatchedMove();
  componentDestroyQueue_.push_back(&component);
}

void Engine::DestroyImmediate(GameObject& object) {
  if (!object.destroyPending_) MarkDestroyed(object);
  std::erase(destroyQueue_, &object);
  DeleteObject(&object);
}

void Engine::DeleteObject(GameObject* object) {
  // Handlers first (children before parents, as the hierarchy unwinds), then the memory.
  // The children as they are now (handlers may change the list), on a scratch stack that the
  // recursion shares.
  const auto& children = object->transform_->children_;
  const size_t first = deletingChildren_.size();
  deletingChildren_.insert(deletingChildren_.end(), children.begin(), children.end());
  const size_t last = deletingChildren_.size();
  for (size_t i = first; i < last; ++i) DeleteObject(&deletingChildren_[i]->gameObject());
  deletingChildren_.resize(first);
  for (Component* c : object->componentView_) {
    if (c->live_) {
      StopLive(*c);
      c->OnDisable();
    }
  }
  for (Component* c : object->componentView_)
    if (c->awoken_) c->OnDestroy();
  object->activeInHierarchy_ = false;
  for (Component* c : object->componentView_) ForgetComponent(c);  // also ends their sequences
  if (Transform* p = object->transform_->parent_)
    p->RemoveChild(object->transform_);
  else
    DetachRoot(*object);
  --objectCount_;
  if (batchDeleting_)
    deferredDeletes_.push_back(object);
  else
    FreeObject(object);
}

void Engine::ForgetComponent(Component* c) {
  for (RunningSequence& s : sequences_)
    if (s.owner == c->handle()) s.ended = true;
  if (clearing_) return;
  // Nulled, not erased: DestroyImmediate may run while a stage walks a list by index. The live
  // lists were left when it stopped being live.
  allComponents_.Remove(c->creationIndex_);
  for (TypedList& typed : typedLists_)
    if (c->type().IsA(*typed.type)) typed.components.Remove(c->creationIndex_);
  if (c->startQueued_)
    for (Component*& e : startQueue_)
      if (e == c) e = nullptr;
}

void Engine::FlushDestroys() {
  batchDeleting_ = true;
  std::vector<std::unique_ptr<Component>>& freedComponents = freedComponents_;
  // Each round takes the queues' contents by swapping with scratch lists, so that both keep their
  // room; handlers that destroy more fill the emptied queues for the next round.
  std::vector<Component*>& comps = flushingComponents_;
  std::vector<GameObject*>& objects = flushingObjects_;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    comps.clear();
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      GameObject& o = c->gameObject();
      if (o.destroyPending_ &&
          std::find(destroyQueue_.begin(), destroyQueue_.end(), &o) != destroyQueue_.end())
        continue;  // goes with its object
      if (c->live_) {
        StopLive(*c);
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      ForgetComponent(c);
      auto& owned = o.components_;
      std::erase(o.componentView_, c);
      for (auto& p : owned)
        if (p.get() == c) freedComponents.push_back(std::move(p));
      owned.erase(std::remove(owned.begin(), owned.end(), nullptr), owned.end());
    }
    objects.clear();
    objects.swap(destroyQueue_);
    for (GameObject* o : objects) DeleteObject(o);
  }
  comps.clear();
  objects.clear();
  batchDeleting_ = false;
  TidyLists();
  for (GameObject* o : deferredDeletes_) FreeObject(o);
  deferredDeletes_.clear();
  for (std::unique_ptr<Component>& c : freedComponents) KeepListRoom(*c);
  freedComponents.clear();
  ReapSequences();
}

void Engine::TidyLists() {
  ForEachComponentList([](ComponentList& list) { list.MaybeCompact(); });
}

}  // namespace engine
