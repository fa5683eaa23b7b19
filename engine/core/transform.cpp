// Transform hierarchy and the local/world conversions.
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

// Keeps each transform's local pose as the stored state and works out world values on demand by
// going up through the parents. The world matrix, its inverse and the world rotation are cached,
// with a bit in kept_ for each one that is current. A change of pose or parent marks the subtree
// stale, so the next read recomputes. World setters convert into the parent's space and hand over
// to the local setters. Re-parenting also keeps the engine's root list, the layout marks and the
// activation state in step.
FL_REGISTER_COMPONENT(Transform)

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Drops only the parent's link; the child's parent_ is left for SetParent to change.
void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

// A transform counts as a child of itself, which lets SetParent reject itself as a parent with the
// same test.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::MarkSubtreeStale() {
  kept_ = 0;
  ++worldVersion_;
  if (watched_) NoteWatchedMove();
  for (Transform* child : children_) child->MarkStale();
}

void Transform::NoteWatchedMove() {
  // Cleared before the engine is told, so further moves are not reported until watched_ is set
  // again.
  watched_ = false;
  gameObject().engine().NoteWatchedMove(*this);
}

void Transform::MarkLayout(uint8_t marks) {
  const bool marked = layoutMarks_ != 0;
  layoutMarks_ |= marks;
  // A transform that already had marks has marked ancestors too, so the walk up is needed only for
  // the first mark.
  if (!marked) MarkLayoutAbove();
}

void Transform::MarkLayoutAbove() {
  for (Transform* p = parent_; p; p = p->parent_) {
    const bool marked = p->layoutMarks_ != 0;
    p->layoutMarks_ |= kLayoutBelow;
    // An ancestor that was marked before has passed the mark upwards already, so the walk can end
    // here.
    if (marked) return;
  }
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("SetParent: " + gameObject().name + " cannot become a child of its own descendant");
    return;
  }
  // The world pose depends on the old parent, so it must be read before the links change.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  GameObject& self = gameObject();
  bool wasActive = self.activeInHierarchy();

  if (parent_)
    parent_->RemoveChild(this);
  else
    self.engine().DetachRoot(self);
  parent_ = newParent;
  MarkStale();
  if (parent_)
    parent_->children_.push_back(this);
  else
    self.engine().AttachRoot(self);
  // MarkLayoutAbove is called directly because marks made under the old parent would make
  // MarkLayout skip the new ancestors.
  layoutMarks_ |= kLayoutJoined;
  MarkLayoutAbove();  // the new ancestors

  if (keepWorld) {
    SetRotation(worldRot);
    SetPosition(worldPos);
    // Scale is divided per axis: world scale 6 under a parent scale of 3 gives local 2. A parent
    // scale near zero leaves the world value undivided.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    auto safeDiv = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
    SetLocalScale(
        {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
  }

  // The engine hears of a change only when this differs from the state read before the move.
  bool nowActive = self.activeSelf() && !self.isTemplate() &&
                   (!parent_ || parent_->gameObject().activeInHierarchy());
  if (nowActive && !wasActive)
    self.engine().OnHierarchyActivation(self);
  else if (!nowActive && wasActive)
    self.engine().OnHierarchyDeactivation(self);
}

// Each SetParent call removes the last child from children_, which is what ends the loop.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const auto& roots = gameObject().engine().roots();
  auto it = std::find(roots.begin(), roots.end(), &gameObject());
  return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    Engine& e = gameObject().engine();
    e.DetachRoot(gameObject());
    e.AttachRoot(gameObject(), index);
    return;
  }
  auto& list = parent_->children_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped after the removal: among four siblings three remain, so index 10 becomes 3, the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

// An empty path gives this transform, and empty parts are skipped, so "a//b" equals "a/b" and a
// leading slash does not start at the root. Going ".." above a root gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current = current->parent_;
      continue;
    }
    const Transform* next = nullptr;
    for (Transform* c : current->children_)
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    current = next;
  }
  return const_cast<Transform*>(current);
}

Vec3 Transform::localEulerAngles() const {
  return EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(Vec3 degrees) {
  localRotation_ = Euler(degrees);
  MarkStale();
}

Mat4 Transform::localToWorldMatrix() const {
  if (!(kept_ & kKeptMatrix)) {
    // Scale applies first, then rotation, then translation.
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    kept_ |= kKeptMatrix;
  }
  return worldMatrix_;
}

Mat4 Transform::worldToLocalMatrix() const {
  if (!(kept_ & kKeptInverse)) {
    inverseWorldMatrix_ = glm::inverse(localToWorldMatrix());
    kept_ |= kKeptInverse;
  }
  return inverseWorldMatrix_;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  if (!(kept_ & kKeptRotation)) {
    // Normalizing at each level stops rounding errors from growing down a deep hierarchy.
    worldRotation_ =
        parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    kept_ |= kKeptRotation;
  }
  return worldRotation_;
}

// A per-axis product that ignores rotation, so it is inexact when a rotated child sits under
// unevenly scaled parents.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::eulerAngles() const {
  return EulerAngles(rotation());
}

void Transform::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::SetEulerAngles(Vec3 degrees) {
  SetRotation(Euler(degrees));
}

void Transform::SetPositionAndRotation(Vec3 world, Quat rot) {
  SetPosition(world);
  SetRotation(rot);
}

Vec3 Transform::forward() const {
  return rotation() * kVec3Forward;
}
Vec3 Transform::right() const {
  return rotation() * kVec3Right;
}
Vec3 Transform::up() const {
  return rotation() * kVec3Up;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1));
}

Vec3 Transform::TransformDirection(Vec3 local) const {
  return rotation() * local;
}
Vec3 Transform::InverseTransformDirection(Vec3 world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::Rotate(Vec3 eulerDegrees, bool local) {
  Quat q = Euler(eulerDegrees);
  // Multiplying on the right turns about the transform's own axes, on the left about the world
  // axes.
  if (local)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Translate(Vec3 delta, bool local) {
  // A local delta is rotated but not scaled, so its length stays in world units.
  SetPosition(position() + (local ? TransformDirection(delta) : delta));
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 d = worldTarget - position();
  // A target at the transform's own position gives no direction, so the rotation stays.
  if (glm::length(d) < 1e-9f) return;
  SetRotation(LookRotation(d, worldUp));
}

}  // namespace engine
