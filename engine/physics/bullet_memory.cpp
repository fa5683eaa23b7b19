#include "engine/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>

#include "engine/core/block_pool.h"

namespace engine::physics {
namespace {

// Bullet frees by pointer alone, so each block starts with its size; 16 bytes keep the 16-byte
// alignment that Bullet's aligned allocations build on.
constexpr std::size_t kHeader = 16;

void* Allocate(std::size_t size) {
  const std::size_t total = size + kHeader;
  auto* block = static_cast<unsigned char*>(detail::TakeBlock(total));
  *reinterpret_cast<std::size_t*>(block) = total;
  return block + kHeader;
}

void Free(void* memory) {
  if (!memory) return;
  unsigned char* block = static_cast<unsigned char*>(memory) - kHeader;
  detail::GiveBlock(block, *reinterpret_cast<const std::size_t*>(block));
}

// Before main: this file is linked whenever the physics world is, and no Bullet object is made
// during static initialisation.
const bool kRouted = (RouteBulletMemory(), true);

}  // namespace

void RouteBulletMemory() {
  static const bool routed = [] {
    btAlignedAllocSetCustom(Allocate, Free);
    return true;
  }();
  (void)routed;
}

}  // namespace engine::physics
