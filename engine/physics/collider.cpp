// Collider registration with the physics world and the shared shape helpers.
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// The base type is reflected for references (Ref<Collider>) but not registered: a scene names a
// concrete collider.
const TypeInfo& Collider::StaticType() {
  static const TypeInfo info = reflect::BuildComponent<Collider, Component>("Collider");
  return info;
}

Vec3 ColliderShape::BoundsHalfExtents() const {
  switch (kind) {
    case Kind::Box:
      return halfExtents;
    case Kind::Sphere:
      return Vec3(radius);
    case Kind::Capsule: {
      Vec3 h(radius);
      h[axis] = height * 0.5f;
      return h;
    }
    case Kind::None:
      break;
  }
  return Vec3(0);
}

bool ColliderShape::Contains(Vec3 centre, Quat rotation, Vec3 point) const {
  const Vec3 local = glm::inverse(rotation) * (point - centre);
  switch (kind) {
    case Kind::Box:
      return std::abs(local.x) < halfExtents.x && std::abs(local.y) < halfExtents.y &&
             std::abs(local.z) < halfExtents.z;
    case Kind::Sphere:
      return glm::length(local) < radius;
    case Kind::Capsule: {
      // Distance to the capsule's core segment along its axis.
      const float half = std::max(height * 0.5f - radius, 0.0f);
      Vec3 nearest(0);
      nearest[axis] = std::clamp(local[axis], -half, half);
      return glm::length(local - nearest) < radius;
    }
    case Kind::None:
      break;
  }
  return false;
}

ColliderShape Collider::WorldShape(Vec3) const {
  return {};
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  GeometryChanged();
}

void Collider::SetCenter(Vec3 center) {
  if (center == center_) return;
  center_ = center;
  GeometryChanged();
}

void Collider::GeometryChanged() {
  if (!resting_) return;
  resting_ = false;
  if (auto* world = engine().Find<PhysicsWorld>()) world->Reshaped(*this);
}

Vec3 Collider::WorldCenter() const {
  return transform().TransformPoint(center_);
}

Rigidbody* Collider::attachedRigidbody() const {
  // By reflected type rather than dynamic_cast: the physics step asks this for every collider.
  const TypeInfo& rigidbody = Rigidbody::StaticType();
  for (const Transform* t = &transform(); t; t = t->parent())
    for (Component* c : t->gameObject().components())
      if (&c->type() == &rigidbody && !c->destroyPending()) return static_cast<Rigidbody*>(c);
  return nullptr;
}

void Collider::OnEnable() {
  engine().Get<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
  if (auto* world = engine().Find<PhysicsWorld>()) world->Remove(*this);
}

}  // namespace engine
