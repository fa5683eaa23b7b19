// The Bullet world, the per-step sync of colliders with their transforms, and trigger events.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_body.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_events.h"

namespace engine {
namespace {

using physics::BodyDef;
using physics::BodyRole;
using physics::ColliderBody;

// m per step (25 m/s at 0.02 s): a kinematic body moved farther than this jumped.
constexpr float kMaxSweep = 0.5f;

// A registered collider and what the last step made of it.
struct Entry {
  Collider* collider = nullptr;  // valid while registered: OnDisable runs before any deletion
  Ref<Collider> ref;
  uint64_t id = 0;                 // the collider's creation index: unique and ordered
  HandleId owner;                  // the attached Rigidbody; null for static colliders
  Rigidbody* rigidbody = nullptr;  // the same, valid from the sync to the end of one step
  BodyRole role = BodyRole::Static;
  ColliderShape shape;
  float mass = 0;
  // The object's world pose and scaled centre offset as last given to, or taken from, Bullet.
  Vec3 position{0, 0, 0};
  Quat rotation = IdentityQuat();
  Vec3 offset{0, 0, 0};
  Vec3 scale{1, 1, 1};  // the object's lossy scale
  // What the hierarchy was when the pose above was last read from the transform.
  bool poseRead = false;
  uint32_t worldVersion = 0;
  uint64_t rigidbodiesMade = 0;
  // A static trigger whose pose held for a step: out of the awake list and parked in Bullet
  // until its transform moves, its geometry changes, a Rigidbody appears above it, or it leaves.
  bool resting = false;
  bool quiet = false;       // its last sync found nothing to change
  size_t restingIndex = 0;  // in Impl::restingList
  std::unique_ptr<ColliderBody> body;

  // From the block pool: a pickup's entry is made and freed with it.
  static void* operator new(std::size_t size) { return detail::TakeBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    detail::GiveBlock(block, size);
  }
};

const Entry& EntryOf(const btBroadphaseProxy* proxy) {
  return *static_cast<const Entry*>(
      static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

// The group/mask test, plus: colliders of one Rigidbody never meet each other.
struct OwnerFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const HandleId a = EntryOf(p0).owner;
    return a.slot == 0 || !(a == EntryOf(p1).owner);
  }
};

// Pairs with a trigger get no narrowphase inside the step: their exact test runs after it.
struct Dispatcher final : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

bool IsSolid(const Collider& c) {
  return !c.isTrigger() && c.isActiveAndEnabled() && !c.destroyPending() &&
         c.WorldShape(Vec3(1)).kind != ColliderShape::Kind::None;
}

// The collider a Rigidbody simulates: the first solid one on its own object.
const Collider* PrimaryCollider(const Rigidbody& rb) {
  const TypeInfo& collider = Collider::StaticType();
  for (Component* c : rb.gameObject().components())
    if (c->type().IsA(collider) && IsSolid(*static_cast<const Collider*>(c)))
      return static_cast<const Collider*>(c);
  return nullptr;
}

BodyRole RoleOf(const Collider& c, const Rigidbody* rb) {
  if (c.isTrigger()) return BodyRole::Trigger;
  if (!rb) return BodyRole::Static;
  if (PrimaryCollider(*rb) == &c) return rb->isKinematic ? BodyRole::Kinematic : BodyRole::Dynamic;
  return BodyRole::Follower;
}

Vec3 CentreOf(const Entry& e) {
  return e.position + e.rotation * e.offset;
}

// A shape whose centre lies inside the other certainly penetrates it: the common case inside
// an area, answered without the narrowphase's penetration depth search.
bool CentreInside(const Entry& a, const Entry& b) {
  const Vec3 ca = CentreOf(a), cb = CentreOf(b);
  return a.shape.Contains(ca, a.rotation, cb) || b.shape.Contains(cb, b.rotation, ca);
}

Vec3 AngularFactor(const Rigidbody& rb) {
  return {rb.freezeRotationX ? 0.0f : 1.0f, rb.freezeRotationY ? 0.0f : 1.0f,
          rb.freezeRotationZ ? 0.0f : 1.0f};
}

// Runs before the Bullet members of the world are made (their memory must come from the pool too).
struct BulletMemoryRouted {
  BulletMemoryRouted() { physics::RouteBulletMemory(); }
};

}  // namespace

struct PhysicsWorld::Impl {
  // Declaration order is destruction order reversed: entries leave the world before it goes.
  BulletMemoryRouted routed;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btGhostPairCallback ghostPairs;
  OwnerFilter filter;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<Entry>> entries;  // sorted by id
  std::vector<Entry*> awake;                    // those not resting, sorted by id
  std::vector<Entry*> restingList;              // in no order
  std::vector<Ref<Collider>> reshaped;          // resting colliders whose geometry changed
  uint64_t rigidbodiesSeen = 0;
  std::vector<Entry*> settling;  // scratch, per step
  TriggerTracker tracker;
  std::vector<TriggerPair> overlaps;      // scratch, per step
  std::vector<TriggerEvent> events;       // scratch, per step
  std::vector<Ref<Component>> receivers;  // DeliverTriggerEvents' snapshot, reused
  std::vector<void*> candidates;          // scratch, per trigger

  Impl() {
    // Without the ghost callback ghosts see nothing.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Only simulated bodies get their bounds recomputed by Bullet; we refresh the rest on moves.
    world.setForceUpdateAllAabbs(false);
    // Whenever anything joins the tree of unmoving leaves (each time a collider comes to rest)
    // Bullet re-inserts 1 % of that tree's leaves a step until it has gone through them all: with
    // a pile of 2,500 resting pickups, 26 re-insertions a step, always. One a step keeps the tree
    // tidy enough for the few moving queries into it.
    broadphase.m_fupdates = 0;
  }

  auto Find(uint64_t id) {
    return std::lower_bound(
        entries.begin(), entries.end(), id,
        [](const std::unique_ptr<Entry>& e, uint64_t key) { return e->id < key; });
  }

  static bool IdBefore(const Entry* e, uint64_t id) { return e->id < id; }

  void AddAwake(Entry& e) {
    awake.insert(std::lower_bound(awake.begin(), awake.end(), e.id, IdBefore), &e);
  }
  void DropAwake(const Entry& e) {
    auto it = std::lower_bound(awake.begin(), awake.end(), e.id, IdBefore);
    if (it != awake.end() && *it == &e) awake.erase(it);
  }

  void Erase(std::vector<std::unique_ptr<Entry>>::iterator it) {
    Entry& e = **it;
    if (e.resting) {
      e.collider->transform().UnwatchWorldPose();
      e.collider->resting_ = false;
      DropResting(e);
    } else {
      DropAwake(e);
    }
    tracker.Forget(e.id);
    entries.erase(it);
  }

  void DropResting(Entry& e) {
    Entry* last = restingList.back();
    restingList[e.restingIndex] = last;
    last->restingIndex = e.restingIndex;
    restingList.pop_back();
  }

  void Rest(Entry& e) {
    e.resting = true;
    e.restingIndex = restingList.size();
    restingList.push_back(&e);
    e.body->Park();
    e.collider->transform().WatchWorldPose();
    e.collider->resting_ = true;
  }

  void Wake(Entry& e) {
    if (!e.resting) return;
    e.resting = false;
    e.quiet = false;
    DropResting(e);
    e.body->Unpark();
    e.collider->transform().UnwatchWorldPose();
    e.collider->resting_ = false;
    AddAwake(e);
  }

  Entry* EntryOfCollider(const Collider& c) {
    auto it = Find(c.creationIndex());
    return it != entries.end() && (*it)->collider == &c ? it->get() : nullptr;
  }

  // Resting colliders whose transform moved (or went) since the last step wake up.
  void WakeMoved(std::vector<Ref<Transform>>& moved) {
    const TypeInfo& collider = Collider::StaticType();
    for (const Ref<Transform>& ref : moved) {
      const Transform* t = ref.get();
      if (!t) continue;
      for (Component* c : t->gameObject().components())
        if (c->type().IsA(collider))
          if (Entry* e = EntryOfCollider(*static_cast<Collider*>(c))) Wake(*e);
    }
    moved.clear();
  }

  // A Rigidbody made anywhere may sit above a resting collider: those that have one now wake.
  void WakeUnderNewRigidbodies() {
    const uint64_t made = Rigidbody::createdCount();
    if (made == rigidbodiesSeen) return;
    rigidbodiesSeen = made;
    for (size_t i = restingList.size(); i-- > 0;) {
      Entry& e = *restingList[i];
      if (e.collider->attachedRigidbody())
        Wake(e);
      else
        e.rigidbodiesMade = made;
    }
  }

  // Resting colliders whose setters changed their geometry (trigger flag, centre, shape) wake.
  // A destroyed one was noted with its transform; a disabled or deactivated one has left.
  void WakeReshaped() {
    for (const Ref<Collider>& ref : reshaped)
      if (const Collider* c = ref.get())
        if (Entry* e = EntryOfCollider(*c)) Wake(*e);
    reshaped.clear();
  }

  // A collider destroyed during the frame stays registered until its OnDisable at the end of
  // the frame, but leaves the world at once.
  void DropLeavers() {
    for (size_t i = awake.size(); i-- > 0;) {
      const Collider& c = *awake[i]->collider;
      if (c.destroyPending() || !c.isActiveAndEnabled()) Erase(Find(awake[i]->id));
    }
  }

  // Static triggers whose pose held over the last step rest from now on.
  void Settle() {
    settling.clear();
    for (Entry* e : awake)
      if (e->quiet && e->body && e->role == BodyRole::Trigger && e->owner.slot == 0 && AtRest(*e))
        settling.push_back(e);
    for (Entry* e : settling) {
      DropAwake(*e);
      Rest(*e);
    }
  }

  BodyDef DefOf(Entry& e) const {
    BodyDef d;
    d.role = e.role;
    d.moving = e.owner.slot != 0;
    d.shape = e.shape;
    d.mass = e.mass;
    d.centre = CentreOf(e);
    d.rotation = e.rotation;
    d.user = &e;
    return d;
  }

  // A collider with no Rigidbody whose transform has not changed since its pose was read, while
  // no Rigidbody has been made since: its Rigidbody (none), scale and pose are the entry's. The
  // walk up the hierarchy that finds them is most of what a resting collider costs a step.
  static bool AtRest(const Entry& e) { return AtRest(e, e.collider->transform()); }
  static bool AtRest(const Entry& e, const Transform& t) {
    return e.poseRead && e.owner.slot == 0 && t.worldVersion() == e.worldVersion &&
           Rigidbody::createdCount() == e.rigidbodiesMade;
  }

  // Brings one collider's Bullet object up to its component and transform.
  void Sync(Entry& e, Vec3 gravity) {
    const Collider& c = *e.collider;
    const Transform& t = c.transform();
    Rigidbody* rb = nullptr;
    Vec3 scale = e.scale, pos = e.position;
    Quat rot = e.rotation;
    const bool atRest = AtRest(e, t);
    if (!atRest) {
      e.rigidbodiesMade = Rigidbody::createdCount();
      rb = c.attachedRigidbody();
      scale = t.lossyScale();
      pos = t.position();
      rot = t.rotation();
      e.worldVersion = t.worldVersion();
      e.poseRead = true;
    }
    const ColliderShape shape = c.WorldShape(scale);
    const BodyRole role = RoleOf(c, rb);
    const HandleId owner = rb ? rb->handle() : HandleId{};
    const float mass = rb ? rb->mass : 0.0f;
    const Vec3 offset = c.center() * scale;
    const bool rebuild = !e.body || role != e.role || !(owner == e.owner) || !(shape == e.shape) ||
                         (role == BodyRole::Dynamic && mass != e.mass);
    const bool moved = pos != e.position || rot != e.rotation || offset != e.offset;
    e.quiet = atRest && !rebuild && !moved;
    e.rigidbody = rb;
    e.scale = scale;
    e.role = role;
    e.owner = owner;
    e.shape = shape;
    e.mass = mass;
    e.position = pos;
    e.rotation = rot;
    e.offset = offset;
    if (shape.kind == ColliderShape::Kind::None) {
      e.body.reset();
      return;
    }
    if (rebuild && e.body) {
      e.body->Rebuild(DefOf(e));  // leaves the world before the replacement enters it
    } else if (rebuild) {
      e.body = std::make_unique<ColliderBody>(world, DefOf(e));
    } else if (moved) {
      Move(e);
    }
    if (role == BodyRole::Dynamic)
      e.body->SetMotion(rb->velocity, rb->useGravity ? gravity : Vec3(0), AngularFactor(*rb));
  }

  // A kinematic body moved a short way was moved along (it pushes what is in its way); anything
  // else, or a long jump, is a teleport.
  void Move(Entry& e) {
    const Vec3 centre = CentreOf(e);
    if (e.role == BodyRole::Kinematic && glm::length(centre - e.body->centre()) <= kMaxSweep)
      e.body->Sweep(centre, e.rotation);
    else
      e.body->Teleport(centre, e.rotation);
  }

  void WriteBack(Entry& e) {
    Rigidbody& rb = *e.rigidbody;
    Transform& t = e.collider->transform();
    // With every axis frozen the rotation stays the transform's; reading Bullet's back would
    // only add rounding.
    const bool frozen = rb.freezeRotation();
    const Quat rot = frozen ? e.rotation : e.body->rotation();
    if (!frozen) t.SetRotation(rot);
    t.SetPosition(e.body->centre() - rot * e.offset);
    e.position = t.position();
    e.rotation = t.rotation();
    rb.velocity = e.body->velocity();
    e.body->RefreshBounds();  // the step moved it after its bounds were taken
  }

  // Colliders riding on a body (triggers and followers under a Rigidbody) catch up with it.
  void Follow(Entry& e) {
    const Transform& t = e.collider->transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    if (pos == e.position && rot == e.rotation) return;
    e.position = pos;
    e.rotation = rot;
    e.body->Teleport(pos + rot * e.offset, rot);
  }

  void AfterStep() {
    for (Entry* e : awake)
      if (e->body && e->role == BodyRole::Dynamic) WriteBack(*e);
    for (Entry* e : awake)
      if (e->body && e->owner.slot != 0 &&
          (e->role == BodyRole::Trigger || e->role == BodyRole::Follower))
        Follow(*e);
  }

  // Exact overlaps: broadphase candidates of every trigger, confirmed by a narrowphase test.
  void CollectOverlaps() {
    overlaps.clear();
    for (Entry* ep : awake) {
      Entry& e = *ep;
      if (!e.body || e.role != BodyRole::Trigger) continue;
      e.body->Candidates(candidates);
      for (void* user : candidates) {
        Entry& o = *static_cast<Entry*>(user);
        if (o.resting) continue;                                   // see below
        if (o.role == BodyRole::Trigger && o.id < e.id) continue;  // that trigger reports the pair
        AddIfOverlapping(e, o);
      }
    }
    if (restingList.empty()) return;
    // A resting trigger's candidates are the broadphase's pairs that hold it: walked from the
    // pairs (few) rather than from the resting triggers (many).
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      Entry& a = *static_cast<Entry*>(
          static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)->getUserPointer());
      Entry& b = *static_cast<Entry*>(
          static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)->getUserPointer());
      if (a.resting)
        AddIfOverlapping(a, b);
      else if (b.resting)
        AddIfOverlapping(b, a);
    }
  }

  // `e` a trigger, `o` one of its broadphase candidates.
  void AddIfOverlapping(Entry& e, Entry& o) {
    if (e.owner.slot == 0 && o.owner.slot == 0) return;  // neither side moves
    if (!o.body || (!CentreInside(e, o) && !e.body->Touches(*o.body))) return;
    overlaps.push_back(e.id < o.id ? TriggerPair{e.id, o.id, e.ref, o.ref}
                                   : TriggerPair{o.id, e.id, o.ref, e.ref});
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : Service(engine), impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(btVector3(gravity_.x, gravity_.y, gravity_.z));
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& m = *impl_;
  m.WakeMoved(engine().TakeMovedWatched());
  m.WakeReshaped();
  m.WakeUnderNewRigidbodies();
  m.DropLeavers();
  m.Settle();
  for (Entry* e : m.awake) m.Sync(*e, gravity_);
  m.world.stepSimulation(dt, 0);  // exactly dt; the defaults would run 1/60 s per call
  m.AfterStep();
  m.CollectOverlaps();
  // Collected first, delivered after: handlers may change the world while events are pending.
  m.events.clear();
  m.tracker.Update(m.overlaps, m.events);
  for (Entry* e : m.awake) e->rigidbody = nullptr;
  DeliverTriggerEvents(m.events, m.receivers);
}

void PhysicsWorld::SceneUnloading() {
  impl_->tracker.Clear();
}

void PhysicsWorld::ReportStats(std::vector<std::pair<std::string, double>>& out) const {
  out.emplace_back("physics.colliders", static_cast<double>(colliderCount()));
  out.emplace_back("physics.bodies", static_cast<double>(bodyCount()));
  out.emplace_back("physics.overlaps", static_cast<double>(overlapCount()));
}

size_t PhysicsWorld::colliderCount() const {
  return impl_->entries.size();
}

size_t PhysicsWorld::bodyCount() const {
  return static_cast<size_t>(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                           [](const auto& e) { return e->body != nullptr; }));
}

size_t PhysicsWorld::overlapCount() const {
  return impl_->tracker.pairs().size();
}

void PhysicsWorld::Add(Collider& collider) {
  auto it = impl_->Find(collider.creationIndex());
  if (it != impl_->entries.end() && (*it)->id == collider.creationIndex()) return;
  auto e = std::make_unique<Entry>();
  e->collider = &collider;
  e->ref = &collider;
  e->id = collider.creationIndex();
  impl_->AddAwake(*e);
  impl_->entries.insert(it, std::move(e));
}

void PhysicsWorld::Reshaped(Collider& collider) {
  impl_->reshaped.emplace_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
  auto it = impl_->Find(collider.creationIndex());
  if (it != impl_->entries.end() && (*it)->id == collider.creationIndex()) impl_->Erase(it);
}

}  // namespace engine
