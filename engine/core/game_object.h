// GameObject: a named, tagged node with one Transform and an ordered list of components.
// Active in hierarchy = its own flag and every ancestor's flag.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;

// The heap storage of a freed object's name, tag and lists, emptied and kept by the engine for the
// next object it makes, so that a copy of a copy finds its room already there.
struct GameObjectParts {
  std::string name;
  std::string tag;
  std::vector<std::unique_ptr<Component>> components;
  std::vector<Component*> componentView;
  std::vector<Transform*> children;
};

class GameObject final : public Object {
 public:
  std::string name;
  std::string tag;

  Transform& transform() const { return *transform_; }
  Engine& engine() const { return *engine_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs creation (first activation), OnEnable and OnDisable of this object and its descendants
  // whose state in the hierarchy changes; deactivation ends their sequences.
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // A template lives outside the scene: never updated and never found by lookups.
  bool isTemplate() const { return isTemplate_; }

  const std::vector<Component*>& components() const { return componentView_; }
  Component& AddComponent(const TypeInfo& type);
  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(T::StaticType()));
  }
  template <class T>
  T* GetComponent() const {
    for (Component* c : componentView_)
      if (T* t = ComponentCast<T>(c); t && !c->destroyPending()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : componentView_)
      if (T* t = ComponentCast<T>(c); t && !c->destroyPending()) out.push_back(t);
    return out;
  }
  // Self first, then depth-first through the children; only active objects unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Path from the scene root, e.g. "/Factory/Set1/Battery".
  std::string path() const;

  ~GameObject() override;

  // Storage from the engine's block pool (block_pool.h), like components'.
  static void* operator new(std::size_t size) { return detail::TakeBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    detail::GiveBlock(block, size);
  }

 private:
  friend class Engine;
  // `parts` gives the name and the room of the lists (emptied first).
  GameObject(Engine& engine, GameObjectParts&& parts);
  // Destroys the components in order, as the destructor would, and hands back the storage of the
  // name, tag and lists. The object is left to be deleted.
  GameObjectParts ReleaseParts();

  Engine* engine_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Component*> componentView_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool destroyPending_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->children())
    for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
