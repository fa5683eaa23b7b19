// Instantiate: deep copies of an object tree with references into the copy remapped.
#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

namespace {
using ObjectMap = std::vector<std::pair<const Object*, Object*>>;

Object* Mapped(const ObjectMap& map, Object* from) {
  // The map is sorted by source pointer.
  auto it = std::lower_bound(map.begin(), map.end(), from,
                             [](const auto& e, const Object* o) { return e.first < o; });
  return it != map.end() && it->first == from ? it->second : nullptr;
}

void RemapValue(const ValueType& type, void* value, const ObjectMap& map) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
      if (Object* target = type.refGet(value))
        if (Object* copy = Mapped(map, target)) type.refSet(value, copy);
      break;
    case ValueKind::List: {
      size_t n = type.size(value);
      for (size_t i = 0; i < n; ++i) RemapValue(*type.element, type.at(value, i), map);
      break;
    }
    case ValueKind::Record:
      for (const FieldInfo& f : type.targetType().fields)
        RemapValue(*f.type, f.address(value), map);
      break;
    default:
      break;
  }
}
}  // namespace

GameObject& Engine::CloneTree(const GameObject& src, Transform* parent, ObjectMap& map) {
  GameObject* copy =
      NewObject(src.name, src.componentView_.size(), src.transform_->children_.size());
  ++objectCount_;
  copy->tag = src.tag;
  copy->activeSelf_ = src.activeSelf_;
  Transform& t = *copy->transform_;
  const Transform& st = *src.transform_;
  t.localPosition_ = st.localPosition_;
  t.localRotation_ = st.localRotation_;
  t.localScale_ = st.localScale_;
  if (parent) {
    copy->isTemplate_ = parent->gameObject().isTemplate();
    t.parent_ = parent;
    parent->children_.push_back(&t);
  } else {
    roots_.push_back(copy);
  }
  map.emplace_back(&src, copy);
  map.emplace_back(src.transform_, copy->transform_);
  RegisterComponent(t);
  // Room for the whole copy at once (no-ops on the room of a freed object's lists).
  copy->componentView_.reserve(src.componentView_.size());
  copy->components_.reserve(src.componentView_.size());
  t.children_.reserve(st.children_.size());
  for (size_t i = 1; i < src.componentView_.size(); ++i) {
    const Component& sc = *src.componentView_[i];
    if (sc.destroyPending_) continue;
    const TypeInfo& type = sc.type();
    std::unique_ptr<Component> c(type.createComponent());
    c->gameObject_ = copy;
    c->enabled_ = sc.enabled_;
    for (const FieldInfo& f : type.fields)
      f.type->copy(f.address(const_cast<Component*>(&sc)), f.address(c.get()));
    map.emplace_back(&sc, c.get());
    copy->componentView_.push_back(c.get());
    copy->components_.push_back(std::move(c));
  }
  for (Transform* child : st.children_) {
    if (child->gameObject().destroyPending_) continue;
    CloneTree(child->gameObject(), &t, map);
  }
  return *copy;
}

GameObject& Engine::CopyTree(const GameObject& original, Transform* parent) {
  // The scratch lists are taken, not borrowed, so that a nested copy would find its own.
  ObjectMap map = std::move(cloneMap_);
  map.clear();
  GameObject& copy = CloneTree(original, parent, map);
  std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [from, to] : map) {
    auto* c = dynamic_cast<Component*>(to);
    if (!c || c == &c->gameObject().transform()) continue;
    for (const FieldInfo& f : c->type().fields) RemapValue(*f.type, f.address(c), map);
  }
  // Components of the copy register in tree order (their creation order); none wakes yet.
  ++sceneBuildDepth_;
  std::vector<GameObject*> stack = std::move(cloneStack_);
  stack.assign(1, &copy);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (size_t i = 1; i < o->componentView_.size(); ++i) RegisterComponent(*o->componentView_[i]);
    auto& ch = o->transform_->children_;
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  --sceneBuildDepth_;
  cloneMap_ = std::move(map);
  cloneStack_ = std::move(stack);
  return copy;
}

void Engine::WakeCopy(GameObject& copy, Transform* parent) {
  // While a scene is being built, the build's end wakes everything in scene order.
  if (sceneBuildDepth_ == 0 && !copy.isTemplate_ && copy.activeSelf_ &&
      (!parent || parent->gameObject().activeInHierarchy()))
    OnHierarchyActivation(copy);
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
  GameObject& copy = CopyTree(original, parent);
  WakeCopy(copy, parent);
  return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
  GameObject& copy = CopyTree(original, parent);
  // Placed before it wakes, so creation handlers see its final pose.
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  WakeCopy(copy, parent);
  return copy;
}

}  // namespace engine
