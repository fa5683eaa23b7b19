// Collider: the base of the box, sphere and capsule colliders. Geometry is given in the object's
// local space and scaled by its lossy scale; the physics world follows the object every step.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigidbody;

// A collider's geometry in world units, around its world centre, along the object's axes.
struct ColliderShape {
  enum class Kind { None, Box, Sphere, Capsule };
  Kind kind = Kind::None;
  Vec3 halfExtents{0, 0, 0};  // Box
  float radius = 0;           // Sphere, Capsule
  float height = 0;           // Capsule: end to end, never below 2 * radius
  int axis = 1;               // Capsule: 0 X, 1 Y, 2 Z

  // Half extents of the box around the shape, along the object's axes.
  Vec3 BoundsHalfExtents() const;
  // Whether the world point lies strictly inside the shape placed at `centre`, `rotation`.
  bool Contains(Vec3 centre, Quat rotation, Vec3 point) const;
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// Registers with the PhysicsWorld while enabled and active; a disabled, deactivated or destroyed
// collider leaves its overlaps without an exit event. Trigger events go to every component of
// the collider's object, disabled ones included. Its geometry changes through setters only, so
// that the physics world learns of a change without looking at resting colliders every step.
class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  Vec3 center() const { return center_; }  // local space
  void SetCenter(Vec3 center);

  // The geometry for an object whose lossy scale is `scale`; a bare Collider has none.
  virtual ColliderShape WorldShape(Vec3 scale) const;
  Vec3 WorldCenter() const;
  // The Rigidbody on this object or its nearest ancestor that has one; null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  FL_COMPONENT(Collider, Component, FL_FIELD_AS(isTrigger_, isTrigger) FL_FIELD_AS(center_, center),
               FL_OPS())

 protected:
  // Called by every setter of the geometry: a resting collider wakes at the next physics step.
  void GeometryChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
  bool resting_ = false;  // the physics world parked it and waits for a change
};

}  // namespace engine
