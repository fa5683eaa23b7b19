// Generational handles: every engine object (game object or component) owns a slot in one
// process-wide table; a Ref<T> holds slot + generation and resolves to null once the object is
// gone.
#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class Object;

struct HandleId {
  uint32_t slot = 0;  // 0 is never allocated: a default HandleId is null
  uint32_t generation = 0;
  friend bool operator==(const HandleId&, const HandleId&) = default;
};

namespace detail {
HandleId AllocateHandle(Object* object);
void ReleaseHandle(HandleId id);

// The table's slots as the resolver reads them, inline: every Ref read goes through here. Constant
// initialised, so it is valid (empty) before any static constructor runs; handle.cpp keeps it
// pointing at the table's storage.
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct HandleSlots {
  const HandleSlot* data = nullptr;
  uint32_t size = 0;
};
inline constinit HandleSlots gHandleSlots{};
// Bumped at every release: a handle found live stays live while this count is unchanged, so a
// cache of live handles can be checked with one comparison. The slots of the latest releases are
// kept too (release n's slot at gRecentReleases[n % kRecentReleases]), so that such a cache can
// tell which of its handles a few releases may have hit.
inline constinit uint64_t gHandleReleases = 0;
inline constexpr uint32_t kRecentReleases = 64;
inline constinit uint32_t gRecentReleases[kRecentReleases] = {};

inline Object* ResolveHandle(HandleId id) {
  if (id.slot == 0 || id.slot >= gHandleSlots.size) return nullptr;
  const HandleSlot& s = gHandleSlots.data[id.slot];
  return s.generation == id.generation ? s.object : nullptr;
}
}  // namespace detail

// Base of everything a Ref can point to. Copies get a fresh handle.
class Object {
 public:
  Object() : handle_(detail::AllocateHandle(this)) {}
  Object(const Object&) : handle_(detail::AllocateHandle(this)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { detail::ReleaseHandle(handle_); }
  HandleId handle() const { return handle_; }

 private:
  HandleId handle_;
};

// A non-owning reference that survives the target's destruction: get() is then null.
// Valid to hold across frames; never dereference without checking when the target may be gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->handle() : HandleId{}) {}
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    Object* o = detail::ResolveHandle(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  HandleId id() const { return id_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  HandleId id_{};
};

}  // namespace engine
