// Component: the unit of behaviour on a game object. The engine calls its handlers at fixed
// moments of the frame (docs/frame.md); timers and sequences started here belong to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

#include "engine/core/block_pool.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/sequence.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  // Storage from the engine's block pool (block_pool.h): a destroyed component's memory serves the
  // next component of its size. Over-aligned types go to the system allocator.
  static void* operator new(std::size_t size) { return detail::TakeBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    detail::GiveBlock(block, size);
  }
  static void* operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
  }
  static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);
  }

  static const TypeInfo& StaticType();
  virtual const TypeInfo& type() const { return StaticType(); }

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // A disabled component gets no Update/FixedUpdate/LateUpdate and no pointer events; trigger
  // events still reach it.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Timers by operation name (a reflected operation of this component's type). Each start adds a
  // timer; CancelInvoke(op) ends every pending run of op on this component. Timers keep running
  // while the object is inactive and end with the component.
  void Invoke(std::string_view op, float delay);
  void InvokeRepeating(std::string_view op, float delay, float period);
  void CancelInvoke(std::string_view op);
  void CancelInvoke();
  bool IsInvoking(std::string_view op) const;

  // Runs `sequence` at once up to its first wait, then from the sequence stage of later frames.
  // It ends when it returns or when this component's object is deactivated or destroyed.
  void StartSequence(Sequence sequence);

  // Handlers; all optional.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // Checks scene data that this type relies on (child indexes, required references) after a
  // scene load, before any creation handler; returns an empty string or what is missing.
  virtual std::string Validate() const { return {}; }

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool destroyPending() const { return destroyPending_; }
  uint64_t creationIndex() const { return creationIndex_; }
  // Order of waking (Awake), which is the order of the stage lists; 0 before it.
  uint64_t wakeIndex() const { return wakeIndex_; }

 private:
  friend class Engine;
  friend class GameObject;

  GameObject* gameObject_ = nullptr;
  uint64_t creationIndex_ = 0;
  uint64_t wakeIndex_ = 0;
  bool enabled_ = true;
  bool live_ = false;  // OnEnable has run and OnDisable has not: active in hierarchy and enabled
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyPending_ = false;
};

// A type that declares its own FL_COMPONENT: its TypeInfo says whether a component is one,
// without RTTI. Other types (interfaces, subclasses without the macro) fall back to dynamic_cast.
template <class T>
concept HasOwnTypeInfo = requires {
  typename T::FlOwnType;
}
&&std::is_same_v<typename T::FlOwnType, T>;

// `c` as a T, or null.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (HasOwnTypeInfo<T>) {
    if constexpr (std::is_final_v<T>)
      return &c->type() == &T::StaticType() ? static_cast<T*>(c) : nullptr;
    else
      return c->type().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine

// --- reflection templates that need Component complete --------------------------------------
namespace engine::reflect {

template <class T, class Base>
TypeInfo BuildComponent(const char* name) {
  TypeInfo info;
  info.name = name;
  const TypeInfo& base = Base::StaticType();
  info.base = &base;
  info.fields = base.fields;
  info.ops = base.ops;
  Builder<T> b(info);
  T::FlDescribe(b);
  info.createComponent = []() -> Component* { return new T(); };
  using Root = void (Component::*)();
  if constexpr (!std::is_same_v<decltype(&T::Update), Root>) info.handlers |= kHandlesUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Root>)
    info.handlers |= kHandlesFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Root>)
    info.handlers |= kHandlesLateUpdate;
  using TriggerRoot = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerRoot>)
    info.handlers |= kHandlesTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerRoot>)
    info.handlers |= kHandlesTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerRoot>)
    info.handlers |= kHandlesTriggerExit;
  return info;
}

}  // namespace engine::reflect
