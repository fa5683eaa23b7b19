// GameObject construction, activation and component list.
#include "engine/core/game_object.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

// Only the name's text is kept from the parts. The tag and the three lists are moved in and then
// cleared, so they start empty.
GameObject::GameObject(Engine& engine, GameObjectParts&& parts)
    : name(std::move(parts.name)),
      tag(std::move(parts.tag)),
      engine_(&engine),
      components_(std::move(parts.components)),
      componentView_(std::move(parts.componentView)) {
  tag.clear();
  components_.clear();
  componentView_.clear();
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  t->children_ = std::move(parts.children);
  t->children_.clear();
  transform_ = t.get();
  // The raw pointer goes into the view before the next line moves ownership out of `t`. The
  // transform so becomes entry 0 of both lists, which AddComponent extends in step.
  componentView_.push_back(t.get());
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObjectParts GameObject::ReleaseParts() {
  GameObjectParts parts;
  // Taken out first, because the loop below destroys the transform that owns this list.
  parts.children = std::move(transform_->children_);
  for (std::unique_ptr<Component>& c : components_) c.reset();
  transform_ = nullptr;
  parts.components = std::move(components_);
  parts.componentView = std::move(componentView_);
  parts.components.clear();
  parts.componentView.clear();
  parts.name = std::move(name);
  parts.tag = std::move(tag);
  return parts;
}

// Owner and list entries are set before RegisterComponent, so the engine receives a component that
// is already attached.
Component& GameObject::AddComponent(const TypeInfo& type) {
  std::unique_ptr<Component> c(type.createComponent());
  c->gameObject_ = this;
  Component& ref = *c;
  componentView_.push_back(c.get());
  components_.push_back(std::move(c));
  engine_->RegisterComponent(ref);
  return ref;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (isTemplate_ || destroyPending_) return;
  Transform* p = transform_->parent();
  bool parentActive = !p || p->gameObject().activeInHierarchy();
  // Under an inactive parent, SetActive(true) changes only the object's own flag: `parentActive`
  // is false and the engine isn't called.
  if (value && parentActive && !activeInHierarchy_)
    engine_->OnHierarchyActivation(*this);
  else if (!value && activeInHierarchy_)
    engine_->OnHierarchyDeactivation(*this);
}

std::string GameObject::path() const {
  // Names from this object up to its root, joined root first.
  std::vector<const std::string*> names;
  for (const Transform* t = transform_; t; t = t->parent()) names.push_back(&t->gameObject().name);
  std::string p;
  for (auto it = names.rbegin(); it != names.rend(); ++it) (p += '/') += **it;
  return p;
}

}  // namespace engine
