// Activation: waking, enabling and disabling components as their objects become active or
// inactive in the hierarchy, and the live lists they join and leave.
#include "engine/core/engine.h"

namespace engine {

// Creation: the component takes its place in the stage order (wake order) and runs Awake.
void Engine::Awaken(Component& c) {
  c.awoken_ = true;
  c.wakeIndex_ = nextWakeIndex_++;
  c.Awake();
}

void Engine::OnHierarchyActivation(GameObject& object) {
  if (object.isTemplate_ || object.destroyPending_ || !object.activeSelf_) return;
  object.activeInHierarchy_ = true;
  // Components may add components or children while waking: iterate by index.
  for (size_t i = 0; i < object.componentView_.size(); ++i) {
    Component& c = *object.componentView_[i];
    if (c.destroyPending_) continue;
    if (!c.awoken_) Awaken(c);
    if (c.enabled_ && !c.live_ && object.activeInHierarchy_ && !c.destroyPending_)
      EnableComponent(c);
  }
  if (!object.activeInHierarchy_) return;  // a handler deactivated it again
  auto& children = object.transform_->children_;
  for (size_t i = 0; i < children.size(); ++i) {
    GameObject& child = children[i]->gameObject();
    if (child.activeSelf_ && !child.activeInHierarchy_) OnHierarchyActivation(child);
  }
}

void Engine::OnHierarchyDeactivation(GameObject& object) {
  if (!object.activeInHierarchy_) return;
  object.activeInHierarchy_ = false;
  for (Component* c : object.componentView_)
    if (c->live_) DisableComponent(*c);
  EndSequencesOf(object);
  auto& children = object.transform_->children_;
  for (size_t i = 0; i < children.size(); ++i) OnHierarchyDeactivation(children[i]->gameObject());
}

void Engine::JoinLiveLists(Component& c) {
  if (c.gameObject().isTemplate_) return;
  const uint32_t h = c.type().handlers;
  if (h & kHandlesUpdate) updateList_.Insert(c.wakeIndex_, &c);
  if (h & kHandlesFixedUpdate) fixedList_.Insert(c.wakeIndex_, &c);
  if (h & kHandlesLateUpdate) lateList_.Insert(c.wakeIndex_, &c);
  for (TypedList& typed : liveTypedLists_)
    if (c.type().IsA(*typed.type)) typed.components.Insert(c.creationIndex_, &c);
}

void Engine::LeaveLiveLists(Component& c) {
  const uint32_t h = c.type().handlers;
  if (h & kHandlesUpdate) updateList_.Remove(c.wakeIndex_);
  if (h & kHandlesFixedUpdate) fixedList_.Remove(c.wakeIndex_);
  if (h & kHandlesLateUpdate) lateList_.Remove(c.wakeIndex_);
  for (TypedList& typed : liveTypedLists_)
    if (c.type().IsA(*typed.type)) typed.components.Remove(c.creationIndex_);
}

void Engine::StopLive(Component& c) {
  c.live_ = false;
  if (!clearing_) LeaveLiveLists(c);
}

void Engine::EnableComponent(Component& c) {
  c.live_ = true;
  JoinLiveLists(c);
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
  c.OnEnable();
}

void Engine::DisableComponent(Component& c) {
  StopLive(c);
  c.OnDisable();
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
  c.enabled_ = enabled;
  if (!c.gameObject().activeInHierarchy() || c.destroyPending_ || !c.awoken_) return;
  if (enabled && !c.live_)
    EnableComponent(c);
  else if (!enabled && c.live_)
    DisableComponent(c);
}

}  // namespace engine
