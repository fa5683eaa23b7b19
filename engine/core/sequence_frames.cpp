// Sequence frames by size class: each class keeps the frames freed in it on a list threaded
// through the frames themselves, so that keeping one costs no allocation. Lists are per thread
// (a frame freed on another thread joins that thread's list) and give their frames back when the
// thread ends.
#include <array>
#include <new>
#include <utility>

#include "engine/core/sequence.h"

namespace engine::detail {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB; larger ones go to the heap each time

struct FreeFrame {
  FreeFrame* next;
};

struct FrameLists {
  std::array<FreeFrame*, kClasses> heads{};
  // False once the thread's lists are gone: sequences that static objects end after that (at
  // exit) free their frames straight to the heap.
  bool open = true;
  ~FrameLists() {
    open = false;
    for (FreeFrame*& head : heads)
      while (head) ::operator delete(std::exchange(head, head->next));
  }
};

thread_local FrameLists gLists;

// The class of a frame of `size` bytes, or kClasses when it has none.
std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / kGrain;
}

}  // namespace

void* AllocateSequenceFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses || !gLists.open) return ::operator new(size);
  if (FreeFrame* f = gLists.heads[c]) {
    gLists.heads[c] = f->next;
    return f;
  }
  return ::operator new((c + 1) * kGrain);
}

void FreeSequenceFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses || !gLists.open) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = gLists.heads[c];
  gLists.heads[c] = f;
}

}  // namespace engine::detail
