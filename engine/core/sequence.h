// Timed sequences: C++20 coroutines that read top to bottom like the steps they implement.
//
//   engine::Sequence Arm::Reach() {
//     co_await engine::WaitSeconds(0.5f);
//     co_await engine::WaitUntil([this] { return !busy; });
//     co_await engine::NextFrame();
//   }
//   ...  StartSequence(Reach());
//
// A sequence runs at once inside the call that creates it, up to its first wait; every wait lasts
// at least until the sequence stage of the next frame. Owners: see Component::StartSequence.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
double CurrentTime();
uint64_t CurrentFrame();
float CurrentFixedDeltaTime();
// Storage of sequence frames (sequence_frames.cpp): a freed frame waits for the next sequence of
// its size, so that sequences started again and again allocate only for the first ones.
void* AllocateSequenceFrame(std::size_t size);
void FreeSequenceFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

struct SequenceWait {
  enum class Kind { None, Seconds, Frame, Until } kind = Kind::None;
  double resumeAt = 0;      // Seconds
  uint64_t startFrame = 0;  // every wait: not before the next frame
  std::function<bool()> until;
};

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    static void* operator new(std::size_t size) { return detail::AllocateSequenceFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      detail::FreeSequenceFrame(frame, size);
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

namespace detail {
template <class Self>
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
  void await_suspend(Sequence::Handle h) const {
    SequenceWait& w = h.promise().wait;
    w = SequenceWait{};
    w.startFrame = detail::CurrentFrame();
    static_cast<const Self*>(this)->Fill(w);
  }
};
}  // namespace detail

// Resumes at the first sequence stage whose frame time is at least now + seconds.
struct WaitSeconds : detail::WaitBase<WaitSeconds> {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  void Fill(SequenceWait& w) const {
    w.kind = SequenceWait::Kind::Seconds;
    w.resumeAt = detail::CurrentTime() + static_cast<double>(seconds);
  }
};

// One physics step's length (fixedDeltaTime seconds).
struct WaitFixedStep : detail::WaitBase<WaitFixedStep> {
  void Fill(SequenceWait& w) const {
    w.kind = SequenceWait::Kind::Seconds;
    w.resumeAt = detail::CurrentTime() + static_cast<double>(detail::CurrentFixedDeltaTime());
  }
};

// Resumes in the next frame's sequence stage.
struct NextFrame : detail::WaitBase<NextFrame> {
  void Fill(SequenceWait& w) const { w.kind = SequenceWait::Kind::Frame; }
};

// Resumes at the first sequence stage (from the next frame on) where `condition` holds.
struct WaitUntil : detail::WaitBase<WaitUntil> {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void Fill(SequenceWait& w) const {
    w.kind = SequenceWait::Kind::Until;
    w.until = condition;
  }
};

}  // namespace engine
