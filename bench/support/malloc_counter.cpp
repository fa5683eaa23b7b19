// Interposes the C allocation functions to count them. glibc lets the executable interpose them
// and still reach its own allocator through the __libc_ entry points. calloc and the aligned
// forms count as well: libraries call them directly (Bullet's default allocator takes calloc),
// and counting malloc alone would miss their allocations. operator new is left alone (it calls
// malloc; engine_bench's alloc_counter.cpp replaces it, and a second replacement would clash).
#include "bench/support/malloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {
std::atomic<uint64_t> gMallocs{0};
void Count() { gMallocs.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
// A realloc that only shrinks or frees is still one call; counted alike.
void* realloc(void* block, std::size_t size) noexcept {
  Count();
  return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* block = __libc_memalign(alignment, size);
  if (!block && size != 0) return ENOMEM;
  *out = block;
  return 0;
}
}

uint64_t MallocCount() { return gMallocs.load(std::memory_order_relaxed); }
