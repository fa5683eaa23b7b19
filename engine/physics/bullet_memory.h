// Bullet's own memory (shapes, collision objects, broadphase nodes, pair caches) from the engine's
// block pool, so that colliders made and destroyed again and again (pickups, notes, a pickup's
// shape changing through its scale pulse) stop reaching the system allocator, as the objects and
// components they belong to already do.
#pragma once

namespace engine::physics {

// Routes Bullet's allocations through the block pool, once per process. It takes effect before
// main (see bullet_memory.cpp), ahead of anything Bullet allocates: memory from the system freed
// through the pool would read a size that is not there.
void RouteBulletMemory();

}  // namespace engine::physics
