// Storage of freed game objects and components, kept for the next one of the same size so that a
// steady stream of Instantiate and Destroy stops reaching the system allocator. A block is handed
// back to the pool only after the object in it was destroyed; the next object is constructed from
// scratch in it, so nothing of the dead one survives but the memory.
//
// Bounded: each thread keeps at most kBlockPoolBudget bytes (blocks past it go back to the system),
// and blocks larger than kLargestPooledBlock are never kept. Builds with AddressSanitizer pass
// every block straight through (kReuseFreedStorage).
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define FL_STORAGE_REUSE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FL_STORAGE_REUSE 0
#endif
#endif
#ifndef FL_STORAGE_REUSE
#define FL_STORAGE_REUSE 1
#endif

namespace engine::detail {

// False under AddressSanitizer: freed objects then keep nothing for the next ones (no blocks here,
// no lists in the engine), so every use after free is reported.
inline constexpr bool kReuseFreedStorage = FL_STORAGE_REUSE != 0;
inline constexpr std::size_t kLargestPooledBlock = 4096;
inline constexpr std::size_t kBlockPoolBudget = std::size_t{4} << 20;

void* TakeBlock(std::size_t size);
void GiveBlock(void* block, std::size_t size) noexcept;
// Bytes the calling thread's pool holds now.
std::size_t PooledBlockBytes() noexcept;

}  // namespace engine::detail
