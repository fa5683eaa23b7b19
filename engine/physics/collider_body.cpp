// Bullet objects for colliders: shapes, collision groups, poses and the exact overlap test.
#include "engine/physics/collider_body.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine::physics {
namespace {

// Collision groups. Masks below decide which pairs reach the broadphase at all: pairs of two
// static things, or of a static trigger with anything that has no Rigidbody, never count.
enum Group : int {
  kDynamic = 1 << 0,
  kKinematic = 1 << 1,  // kinematic bodies and followers
  kStatic = 1 << 2,
  kMovingTrigger = 1 << 3,
  kStaticTrigger = 1 << 4,
  kAll = kDynamic | kKinematic | kStatic | kMovingTrigger | kStaticTrigger,
};

struct Filter {
  int group, mask;
};

Filter FilterOf(BodyRole role, bool moving) {
  switch (role) {
    case BodyRole::Dynamic:
      return {kDynamic, kAll};
    case BodyRole::Kinematic:
    case BodyRole::Follower:
      return {kKinematic, kDynamic | kMovingTrigger | kStaticTrigger};
    case BodyRole::Static:
      return {kStatic, kDynamic | kMovingTrigger};
    case BodyRole::Trigger:
      return moving ? Filter{kMovingTrigger, kAll}
                    : Filter{kStaticTrigger, kDynamic | kKinematic | kMovingTrigger};
  }
  return {kStatic, 0};
}

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 h = glm::max(s.halfExtents, Vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
      box->setMargin(std::min(0.04f, 0.5f * std::min({h.x, h.y, h.z})));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f));
    case ColliderShape::Kind::Capsule: {
      float r = std::max(s.radius, 1e-4f);
      float cylinder = std::max(s.height - 2 * r, 0.0f);  // Bullet takes the straight part only
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderShape::Kind::None:
      break;
  }
  return std::make_unique<btSphereShape>(1e-4f);
}

std::unique_ptr<btCollisionObject> MakeRigidBody(btCollisionShape& shape, const BodyDef& def) {
  const bool dynamic = def.role == BodyRole::Dynamic;
  const float mass = dynamic ? std::max(def.mass, 1e-4f) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) shape.calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
  // Friction 0: a body driven by setting its velocity then moves exactly as set and slides
  // along walls; with Bullet's default 0.5 it falls short.
  info.m_friction = 0;
  info.m_restitution = 0;
  auto body = std::make_unique<btRigidBody>(info);
  if (!dynamic)
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  body->setActivationState(DISABLE_DEACTIVATION);  // velocities set by code must never sleep
  return body;
}

std::unique_ptr<btCollisionObject> MakeObject(btCollisionShape& shape, const BodyDef& def) {
  if (def.role == BodyRole::Dynamic || def.role == BodyRole::Kinematic)
    return MakeRigidBody(shape, def);
  std::unique_ptr<btCollisionObject> o;
  if (def.role == BodyRole::Trigger) {
    o = std::make_unique<btGhostObject>();
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  } else {
    o = std::make_unique<btCollisionObject>();
    o->setCollisionFlags(o->getCollisionFlags() |
                         (def.role == BodyRole::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                       : btCollisionObject::CF_KINEMATIC_OBJECT));
  }
  o->setCollisionShape(&shape);
  o->setFriction(0);
  // Placed by us, never simulated: Bullet skips their bounds each step and we refresh them
  // whenever we move them.
  o->forceActivationState(DISABLE_SIMULATION);
  return o;
}

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() < 0) hit = true;
    return 0;
  }
};

}  // namespace

ColliderBody::ColliderBody(btDiscreteDynamicsWorld& world, const BodyDef& def)
    : world_(world),
      role_(def.role),
      shape_(MakeShape(def.shape)),
      object_(MakeObject(*shape_, def)) {
  Enter(def);
}

ColliderBody::~ColliderBody() {
  Leave();
}

void ColliderBody::Rebuild(const BodyDef& def) {
  Leave();
  object_.reset();  // members go in the destructor's order: the object, then its shape
  shape_.reset();
  role_ = def.role;
  shape_ = MakeShape(def.shape);
  object_ = MakeObject(*shape_, def);
  Enter(def);
}

void ColliderBody::Enter(const BodyDef& def) {
  object_->setUserPointer(def.user);
  object_->setWorldTransform(btTransform(ToBt(def.rotation), ToBt(def.centre)));
  object_->setInterpolationWorldTransform(object_->getWorldTransform());
  const Filter f = FilterOf(def.role, def.moving);
  parked_ = false;
  if (auto* body = btRigidBody::upcast(object_.get()))
    world_.addRigidBody(body, f.group, f.mask);
  else
    world_.addCollisionObject(object_.get(), f.group, f.mask);
}

void ColliderBody::Leave() {
  if (!object_) return;  // a rebuild that failed half-way
  Unpark();              // Bullet removes by the object's place in its list
  if (auto* body = btRigidBody::upcast(object_.get()))
    world_.removeRigidBody(body);
  else
    world_.removeCollisionObject(object_.get());
}

// As Bullet takes an object out of its list and puts one in (swap with the last, append), but
// leaving the broadphase entry and its pairs alone.
void ColliderBody::Park() {
  if (parked_ || btRigidBody::upcast(object_.get())) return;
  btCollisionObjectArray& list = world_.getCollisionObjectArray();
  const int i = object_->getWorldArrayIndex();
  if (i < 0 || i >= list.size() || list[i] != object_.get()) return;
  list.swap(i, list.size() - 1);
  list.pop_back();
  if (i < list.size()) list[i]->setWorldArrayIndex(i);
  object_->setWorldArrayIndex(-1);
  parked_ = true;
}

void ColliderBody::Unpark() {
  if (!parked_) return;
  btCollisionObjectArray& list = world_.getCollisionObjectArray();
  object_->setWorldArrayIndex(list.size());
  list.push_back(object_.get());
  parked_ = false;
}

void* ColliderBody::user() const {
  return object_->getUserPointer();
}

void ColliderBody::Teleport(Vec3 centre, Quat rotation) {
  const btTransform t(ToBt(rotation), ToBt(centre));
  object_->setWorldTransform(t);
  // Same interpolation pose: no sweep, and a kinematic body gets no velocity from the jump.
  object_->setInterpolationWorldTransform(t);
  world_.updateSingleAabb(object_.get());
}

void ColliderBody::Sweep(Vec3 centre, Quat rotation) {
  object_->setWorldTransform(btTransform(ToBt(rotation), ToBt(centre)));
  world_.updateSingleAabb(object_.get());
}

Vec3 ColliderBody::centre() const {
  return FromBt(object_->getWorldTransform().getOrigin());
}

Quat ColliderBody::rotation() const {
  return FromBt(object_->getWorldTransform().getRotation());
}

void ColliderBody::SetMotion(Vec3 velocity, Vec3 gravity, Vec3 angularFactor) {
  auto* body = btRigidBody::upcast(object_.get());
  if (!body || role_ != BodyRole::Dynamic) return;
  body->setLinearVelocity(ToBt(velocity));
  body->setGravity(ToBt(gravity));
  body->setAngularFactor(ToBt(angularFactor));
  if (angularFactor == Vec3(0)) body->setAngularVelocity(btVector3(0, 0, 0));
}

Vec3 ColliderBody::velocity() const {
  auto* body = btRigidBody::upcast(object_.get());
  return body ? FromBt(body->getLinearVelocity()) : Vec3(0);
}

void ColliderBody::RefreshBounds() {
  world_.updateSingleAabb(object_.get());
}

void ColliderBody::Candidates(std::vector<void*>& out) const {
  out.clear();
  auto* ghost = btGhostObject::upcast(object_.get());
  if (!ghost) return;
  for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i)
    out.push_back(ghost->getOverlappingObject(i)->getUserPointer());
}

bool ColliderBody::Touches(ColliderBody& other) {
  // A fresh narrowphase query: the world's cached manifolds lag one step and keep stale points.
  PenetrationCallback cb;
  world_.contactPairTest(object_.get(), other.object_.get(), cb);
  return cb.hit;
}

}  // namespace engine::physics
