// Per-thread free lists by size class (16-byte steps): each free block holds the link to the next.
#include "engine/core/block_pool.h"

#include <cstdint>
#include <new>

namespace engine::detail {
namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kClassCount = kLargestPooledBlock / kStep + 1;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it stays usable after the thread's pool was emptied: objects
// freed later (by static destructors) then go straight back to the system.
struct Pool {
  FreeBlock* heads[kClassCount];
  std::size_t bytes;
  bool closed;
};
constinit thread_local Pool tPool{};

std::size_t ClassOf(std::size_t size) {
  return (size + kStep - 1) / kStep;
}

void Drain(Pool& pool) noexcept {
  for (std::size_t c = 0; c < kClassCount; ++c)
    while (FreeBlock* b = pool.heads[c]) {
      pool.heads[c] = b->next;
      ::operator delete(b);
    }
  pool.bytes = 0;
}

// Empties the thread's pool when the thread ends (for the main thread: before static destructors).
struct PoolCloser {
  PoolCloser() = default;
  PoolCloser(const PoolCloser&) = delete;
  PoolCloser& operator=(const PoolCloser&) = delete;
  ~PoolCloser() {
    Drain(tPool);
    tPool.closed = true;
  }
};

bool Pooled(std::size_t size) {
  return kReuseFreedStorage && size > 0 && size <= kLargestPooledBlock;
}

}  // namespace

void* TakeBlock(std::size_t size) {
  if (Pooled(size)) {
    Pool& pool = tPool;
    const std::size_t c = ClassOf(size);
    if (FreeBlock* b = pool.heads[c]) {
      pool.heads[c] = b->next;
      pool.bytes -= c * kStep;
      return b;
    }
    return ::operator new(c* kStep);  // the whole class, so that any size of it may reuse it
  }
  return ::operator new(size);
}

void GiveBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!Pooled(size)) {
    ::operator delete(block);
    return;
  }
  Pool& pool = tPool;
  const std::size_t c = ClassOf(size);
  if (pool.closed || pool.bytes + c * kStep > kBlockPoolBudget) {
    ::operator delete(block);
    return;
  }
  static thread_local PoolCloser closer;  // registers the drain at the thread's end
  (void)closer;
  auto* b = static_cast<FreeBlock*>(block);
  b->next = pool.heads[c];
  pool.heads[c] = b;
  pool.bytes += c * kStep;
}

std::size_t PooledBlockBytes() noexcept {
  return tPool.bytes;
}

}  // namespace engine::detail
