// InlineFunction: a move-only std::function that keeps callables of up to Capacity bytes inside
// itself, so pooled tweens hold their callbacks without a heap allocation. Larger callables go
// to the heap (onHeap() tells).
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Hides the callable's type behind two function pointers: invoke_ calls it, manage_ moves or
// destroys it. The converting constructor sets both and decides whether storage_ holds the
// callable itself or a pointer to it on the heap. Both are null when the function is empty, which
// is what Reset and MoveFrom leave behind in the object they clear.
template <class Signature, size_t Capacity>
class InlineFunction;

template <class R, class... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  // Excluding InlineFunction itself keeps this template from competing with the move constructor.
  // Callability is tested on D& because the stored callable is invoked as an lvalue.
  template <class F, class D = std::decay_t<F>>
  requires(!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>)
      InlineFunction(F&& f) {
    if constexpr (kFitsInline<D>) {
      ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
      invoke_ = [](void* s, Args&&... a) -> R {
        return (*static_cast<D*>(s))(std::forward<Args>(a)...);
      };
      manage_ = &ManageInline<D>;
    } else {
      ::new (static_cast<void*>(storage_)) D*(new D(std::forward<F>(f)));
      invoke_ = [](void* s, Args&&... a) -> R {
        return (**static_cast<D**>(s))(std::forward<Args>(a)...);
      };
      manage_ = &ManageHeap<D>;
      onHeap_ = true;
    }
  }

  InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    // Without this test a self-move would destroy the callable in Reset.
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return invoke_ != nullptr; }
  bool onHeap() const { return onHeap_; }

  // Calling an empty function is a programmer error; test with operator bool first.
  R operator()(Args... args) { return invoke_(storage_, std::forward<Args>(args)...); }

  void Reset() {
    if (manage_) manage_(Op::Destroy, storage_, nullptr);
    invoke_ = nullptr;
    manage_ = nullptr;
    onHeap_ = false;
  }

 private:
  enum class Op { Move, Destroy };
  // A callable whose move may throw goes to the heap, since MoveFrom is noexcept and a heap move
  // only copies a pointer. With Capacity 48, 56 bytes of captures go to the heap too.
  template <class D>
  static constexpr bool kFitsInline =
      sizeof(D) <= Capacity &&
      alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

  // Move: construct in `to` from `from`, then destroy `from`.
  template <class D>
  static void ManageInline(Op op, void* from, void* to) {
    D* d = static_cast<D*>(from);
    if (op == Op::Move) ::new (to) D(std::move(*d));
    // Runs for both operations: a moved-from callable still needs its destructor.
    d->~D();
  }
  template <class D>
  static void ManageHeap(Op op, void* from, void* to) {
    D* d = *static_cast<D**>(from);
    if (op == Op::Move)
      ::new (to) D*(d);
    else
      delete d;
  }

  // Expects this object to be empty, as it overwrites storage_ without destroying anything.
  // Clearing the source's pointers keeps its destructor from destroying the callable a second
  // time.
  void MoveFrom(InlineFunction& other) noexcept {
    if (!other.manage_) return;
    other.manage_(Op::Move, other.storage_, storage_);
    invoke_ = std::exchange(other.invoke_, nullptr);
    manage_ = std::exchange(other.manage_, nullptr);
    onHeap_ = std::exchange(other.onHeap_, false);
  }

  // Capacity must be at least the size of a pointer, which is what a heap callable leaves here.
  alignas(std::max_align_t) unsigned char storage_[Capacity];
  R (*invoke_)(void*, Args&&...) = nullptr;
  void (*manage_)(Op, void*, void*) = nullptr;
  bool onHeap_ = false;
};

}  // namespace engine
