// Storage of freed game objects and components, kept for the next one of the same size so that a
// steady stream of Instantiate and Destroy stops reaching the system allocator. A block is handed
// back to the pool only after the object in it was destroyed; the next object is constructed from
// scratch in it, so nothing of the dead one survives but the memory.
//
// Bounded: each thread keeps at most kBlockPoolBudget bytes (blocks past it go back to the system),
// and blocks larger than kLargestPooledBlock are never kept. Builds with AddressSanitizer pass
// every block straight through, so that a use after free is still reported at the first access.
#pragma once

#include <cstddef>

namespace engine::detail {

inline constexpr std::size_t kLargestPooledBlock = 4096;
inline constexpr std::size_t kBlockPoolBudget = std::size_t{4} << 20;

void* TakeBlock(std::size_t size);
void GiveBlock(void* block, std::size_t size) noexcept;
// Bytes the calling thread's pool holds now.
std::size_t PooledBlockBytes() noexcept;

}  // namespace engine::detail
