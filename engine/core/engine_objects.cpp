// Objects and components entering the scene: creation, the roots, the registry of components
// (every one, by type, the live ones by type) and lookup by path.
#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

GameObject& Engine::CreateObject(std::string_view name, Transform* parent) {
  GameObject* object = NewObject(name);
  ++objectCount_;
  if (parent) {
    object->isTemplate_ = parent->gameObject().isTemplate();
    object->transform_->parent_ = parent;
    parent->children_.push_back(object->transform_);
  } else {
    roots_.push_back(object);
  }
  RegisterComponent(*object->transform_);
  // An object made during a scene build stays asleep until EndSceneBuild walks down from the
  // roots. One placed under an inactive parent waits for that parent's activation.
  if (!object->isTemplate_ && sceneBuildDepth_ == 0 &&
      (!parent || parent->gameObject().activeInHierarchy()))
    OnHierarchyActivation(*object);
  return *object;
}

// The object goes into templates_ instead of roots_ and its transform is not registered, so
// neither FindObject nor the wake-up in EndSceneBuild reaches it.
GameObject& Engine::CreateTemplate(std::string_view name) {
  GameObject* object = NewObject(name);
  ++objectCount_;
  object->isTemplate_ = true;
  templates_.push_back(object);
  return *object;
}

// Erasing from both lists is harmless where the object is absent, so callers need not know which
// one holds it.
void Engine::DetachRoot(GameObject& object) {
  std::erase(roots_, &object);
  std::erase(templates_, &object);
}

// An index outside 0..size appends. With three roots, 3 inserts at the end, while -1 and 4 fall
// back to push_back and land there too.
void Engine::AttachRoot(GameObject& object, int index) {
  auto& list = object.isTemplate() ? templates_ : roots_;
  if (index < 0 || index > static_cast<int>(list.size()))
    list.push_back(&object);
  else
    list.insert(list.begin() + index, &object);
}

// The creation index is the component's key in the registry lists and must be set before any
// insert. Template components use up an index too but join no list, which keeps them out of type
// queries.
void Engine::RegisterComponent(Component& c) {
  c.creationIndex_ = nextCreationIndex_++;
  if (c.gameObject().isTemplate()) return;
  allComponents_.Insert(c.creationIndex_, &c);
  for (TypedList& typed : typedLists_)
    if (c.type().IsA(*typed.type)) typed.components.Insert(c.creationIndex_, &c);
  GameObject& o = c.gameObject();
  if (o.activeInHierarchy() && sceneBuildDepth_ == 0) {
    Awaken(c);  // added to a live object: it wakes up at once
    if (c.enabled_ && !c.destroyPending_) EnableComponent(c);
  }
}

// The list for a type is built by a full scan on the first request. From then on RegisterComponent
// and ForgetComponent keep it current, matching with IsA so that derived types are included.
const ComponentList& Engine::ComponentsOfType(const TypeInfo& type) const {
  for (const TypedList& typed : typedLists_)
    if (typed.type == &type) return typed.components;
  TypedList& typed = typedLists_.emplace_back(TypedList{&type, {}});
  for (Component* c : allComponents_)
    if (c->type().IsA(type)) typed.components.Insert(c->creationIndex_, c);
  return typed.components;
}

// Built on first request from the components already live; afterwards JoinLiveLists and
// LeaveLiveLists maintain it.
ComponentList& Engine::LiveListOfType(const TypeInfo& type) const {
  for (TypedList& typed : liveTypedLists_)
    if (typed.type == &type) return typed.components;
  TypedList& typed = liveTypedLists_.emplace_back(TypedList{&type, {}});
  for (Component* c : allComponents_)
    if (c->live_ && c->type().IsA(type)) typed.components.Insert(c->creationIndex_, c);
  return typed.components;
}

const ComponentList& Engine::LiveComponentsOfType(const TypeInfo& type) const {
  return LiveListOfType(type);
}

// For "/A/B/C" the root name is "A" and the rest, "B/C", is looked up from that root's transform.
// Several roots may share a name, so a failed lookup goes on to the next one.
GameObject* Engine::FindObject(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->name != first || root->destroyPending_) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace engine
