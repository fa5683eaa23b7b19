// Interposes the C allocation functions to count them. glibc lets the executable interpose them
// and still reach its own allocator through the __libc_ entry points. calloc and the aligned
// forms count as well: libraries call them directly (Bullet's default allocator takes calloc),
// and counting malloc alone would miss their allocations. operator new is left alone (it calls
// malloc; engine_bench's alloc_counter.cpp replaces it, and a second replacement would clash).
#include "bench/support/malloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {
std::atomic<uint64_t> gMallocs{0};

// The blocks the tracking thread allocated since tracking began and has not freed: an open
// addressing table that itself never allocates (the hooks must not). Tombstones keep the probe
// chains of freed entries intact.
constexpr std::size_t kSlots = std::size_t{1} << 20;
void* const kTombstone = reinterpret_cast<void*>(1);
void* gSlots[kSlots];
std::size_t gLive = 0;
uint64_t gTemporaries = 0;
bool gOverflow = false;
constinit thread_local bool tTracking = false;

std::size_t SlotOf(const void* block) {
  return (reinterpret_cast<std::uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull >> 44;
}

void Remember(void* block) {
  if (!tTracking || !block) return;
  if (gLive >= kSlots / 2) {
    gOverflow = true;
    return;
  }
  std::size_t i = SlotOf(block);
  while (gSlots[i] && gSlots[i] != kTombstone) i = (i + 1) & (kSlots - 1);
  gSlots[i] = block;
  ++gLive;
}

void Forget(void* block) {
  if (!tTracking || !block) return;
  for (std::size_t i = SlotOf(block); gSlots[i]; i = (i + 1) & (kSlots - 1))
    if (gSlots[i] == block) {
      gSlots[i] = kTombstone;
      --gLive;
      ++gTemporaries;
      return;
    }
}

void* Counted(void* block) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  Remember(block);
  return block;
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
  return Counted(__libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  return Counted(__libc_calloc(count, size));
}
// A realloc that only shrinks or frees is still one call; counted alike.
void* realloc(void* block, std::size_t size) noexcept {
  Forget(block);
  return Counted(__libc_realloc(block, size));
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  return Counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  return Counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* block = Counted(__libc_memalign(alignment, size));
  if (!block && size != 0) return ENOMEM;
  *out = block;
  return 0;
}
void free(void* block) noexcept {
  Forget(block);
  __libc_free(block);
}
}

uint64_t MallocCount() {
  return gMallocs.load(std::memory_order_relaxed);
}

void StartCountingTemporaries() {
  for (void*& slot : gSlots) slot = nullptr;
  gLive = 0;
  gTemporaries = 0;
  gOverflow = false;
  tTracking = true;
}

int64_t StopCountingTemporaries() {
  tTracking = false;
  return gOverflow ? -1 : static_cast<int64_t>(gTemporaries);
}
