// ColliderBody: one collider's object in the Bullet world. Private to the physics module; this
// header names Bullet types only by forward declaration.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine::physics {

// What a collider is in the simulation.
enum class BodyRole {
  Trigger,    // a ghost: reports overlaps, never pushes
  Dynamic,    // the first solid collider of a non-kinematic Rigidbody's object: simulated
  Kinematic,  // the same for a kinematic Rigidbody: placed from the transform, pushes bodies
  Follower,   // any other solid collider under a Rigidbody: placed from the transform
  Static,     // a solid collider with no Rigidbody on it or an ancestor: stops bodies
};

struct BodyDef {
  BodyRole role = BodyRole::Static;
  bool moving = false;  // has a Rigidbody on it or an ancestor (decides which pairs can count)
  ColliderShape shape;
  float mass = 1;
  Vec3 centre{0, 0, 0};  // world position of the collider's centre
  Quat rotation = IdentityQuat();
  void* user = nullptr;  // handed back by Candidates()
};

class ColliderBody {
 public:
  // Creates the object and adds it to `world`; the destructor removes it.
  ColliderBody(btDiscreteDynamicsWorld& world, const BodyDef& def);
  ~ColliderBody();
  ColliderBody(const ColliderBody&) = delete;
  ColliderBody& operator=(const ColliderBody&) = delete;

  // Replaces the Bullet object by one made from `def`, in the order that destroying this body
  // and making a new one would take, but keeping this wrapper.
  void Rebuild(const BodyDef& def);

  // From the block pool, like the collider it serves.
  static void* operator new(std::size_t size) { return detail::TakeBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    detail::GiveBlock(block, size);
  }

  BodyRole role() const { return role_; }
  void* user() const;

  // Moves the object at once, with no sweep between the poses (a teleport).
  void Teleport(Vec3 centre, Quat rotation);
  // Kinematic bodies: moves the object and lets the next step take the velocity of that move,
  // so that it pushes the dynamic bodies in its way.
  void Sweep(Vec3 centre, Quat rotation);
  Vec3 centre() const;
  Quat rotation() const;

  // Dynamic bodies: the motion the next step starts from. Axes with factor 0 do not rotate.
  void SetMotion(Vec3 velocity, Vec3 gravity, Vec3 angularFactor);
  Vec3 velocity() const;
  // Brings the broadphase bounds up to the current pose (after the step moved the body).
  void RefreshBounds();

  // Triggers: the user pointers of objects whose bounds overlap (a superset of Touches()).
  void Candidates(std::vector<void*>& out) const;
  // Exact test: the two shapes penetrate (touching faces do not count). Either may be parked.
  bool Touches(ColliderBody& other);

  // Static triggers at rest: a parked object is out of the world's list of objects, so that the
  // step's passes over every object (kinematic state, bounds, activation) skip it, but it keeps
  // its broadphase entry, so its pairs are found as before. Unparking puts it back at the end.
  void Park();
  void Unpark();
  bool parked() const { return parked_; }

 private:
  void Enter(const BodyDef& def);
  void Leave();

  btDiscreteDynamicsWorld& world_;
  BodyRole role_;
  bool parked_ = false;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;
};

}  // namespace engine::physics
