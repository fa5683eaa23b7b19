// PhysicsWorld: the Bullet world behind the colliders and rigidbodies of one engine, stepped in
// stage 3 of the frame after every FixedUpdate of the step (docs/physics.md).
#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/service.h"

namespace engine {

class Collider;

class PhysicsWorld final : public Service {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // One fixed step of exactly dt seconds, in this order: colliders whose transform code or a
  // tween moved since the last step are moved there (a teleport), the simulation runs,
  // dynamic bodies write their pose and velocity back, and the trigger events of the step
  // (computed from exact overlaps) are delivered.
  void PhysicsStep(float dt) override;
  void SceneUnloading() override;
  void ReportStats(std::vector<std::pair<std::string, double>>& out) const override;

  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g) { gravity_ = g; }

  size_t colliderCount() const;  // colliders registered (enabled and active)
  size_t bodyCount() const;      // of those, the ones in the Bullet world
  size_t overlapCount() const;   // counting trigger pairs after the last step

  // Called by Collider's OnEnable / OnDisable, and by its setters while it rests.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Reshaped(Collider& collider);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace engine
