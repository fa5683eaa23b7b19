// Interposes malloc to count it. glibc lets the executable interpose malloc and still reach its own
// allocator; operator new is left alone (engine_bench's alloc_counter.cpp replaces it, and a
// second replacement would clash).
#include "bench/support/malloc_counter.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<uint64_t> gMallocs{0};
}  // namespace

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) noexcept {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}

uint64_t MallocCount() { return gMallocs.load(std::memory_order_relaxed); }
