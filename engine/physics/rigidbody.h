// Rigidbody: makes the first solid collider of its object a simulated body (or a kinematic one
// that follows the transform), and marks the colliders of its object and descendants as moving
// for trigger events.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody final : public Component {
 public:
  float mass = 1;  // kg
  bool isKinematic = false;
  bool useGravity = true;
  // Locks rotation about the world axes; with all three locked the physics step never writes
  // the object's rotation, so code that turns the object keeps full control of it.
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
  // World velocity in m/s. Code may set it at any time; each physics step starts from it and
  // writes back the simulated velocity. Not used by kinematic bodies.
  Vec3 velocity{0, 0, 0};

  Rigidbody() { created_.fetch_add(1, std::memory_order_relaxed); }

  bool freezeRotation() const { return freezeRotationX && freezeRotationY && freezeRotationZ; }
  // How many Rigidbodies this process has made: while it stays the same, a collider with none on
  // it or its ancestors and an unchanged hierarchy still has none.
  static uint64_t createdCount() { return created_.load(std::memory_order_relaxed); }
  std::string Validate() const override;

  FL_COMPONENT(Rigidbody, Component,
               FL_FIELDS(mass, isKinematic, useGravity, freezeRotationX, freezeRotationY,
                         freezeRotationZ, velocity),
               FL_OPS())

 private:
  static inline std::atomic<uint64_t> created_{0};
};

}  // namespace engine
