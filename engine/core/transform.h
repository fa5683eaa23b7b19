// Transform: an object's place in the hierarchy and in space. Local values are stored; the world
// matrix, its inverse and the world rotation are derived through the parents when first read and
// kept until a local value or the parent of this object or of an ancestor changes (every such
// write goes through the setters below, which mark the subtree stale). A kept value is the one the
// derivation would give again, bit for bit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform final : public Component {
 public:
  FL_COMPONENT(Transform, Component, FL_FIELDS(), FL_OPS())

  // Hierarchy
  Transform* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null when out of range
  const std::vector<Transform*>& children() const { return children_; }
  // keepWorld true keeps the world position, rotation and (per-axis) scale. Null = scene root.
  void SetParent(Transform* newParent, bool keepWorld = true);
  void DetachChildren();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Finds a descendant by a '/'-separated path of names, e.g. "Arm/Hand".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  Transform& root();

  // Local space
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const;
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkStale();
    if (!(layoutMarks_ & kLayoutMoved)) MarkLayout(kLayoutMoved);
  }
  void SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    MarkStale();
  }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkStale();
  }
  void SetLocalEulerAngles(Vec3 degrees);

  // World space
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 world, Quat rotation);

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const;         // rotation only
  Vec3 InverseTransformDirection(Vec3 world) const;  // rotation only

  // Adds a rotation in degrees: about the object's own axes (local = true) or the world axes.
  void Rotate(Vec3 eulerDegrees, bool local = true);
  void Translate(Vec3 delta, bool local = true);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = kVec3Up);

  // Moves on whenever this transform drops its kept world values: a local value of it or of an
  // ancestor, or a parent on the way up, changed. Read right after a world value (which keeps it),
  // an equal version later means the world pose and scale are still the ones read.
  uint32_t worldVersion() const { return worldVersion_; }
  // Asks for the next change of the world pose or scale (the next new worldVersion) to be noted
  // in the engine's list of moved watched transforms (Engine::TakeMovedWatched): a service that
  // leaves resting things alone learns when one moves without looking at it every step. Read a
  // world value first (the watch rides on the kept values). One note per watch; the object's or
  // one of its components' destruction (when it is marked) is noted the same way.
  void WatchWorldPose() { watched_ = true; }
  void UnwatchWorldPose() { watched_ = false; }

  // Layout marks, for the UI layout (engine/ui), which visits only the transforms they lead it
  // to: kLayoutMoved when the local position moved or a layout value of the object changed,
  // kLayoutJoined when the parent changed or the object's element is new, kLayoutBelow when a
  // descendant carries a mark. A marked transform's ancestors all carry kLayoutBelow; the layout
  // clears the marks of what it has visited, and transforms outside it keep theirs (a move then
  // costs a test of one byte).
  enum LayoutMark : uint8_t { kLayoutMoved = 1, kLayoutJoined = 2, kLayoutBelow = 4 };
  uint8_t layoutMarks() const { return layoutMarks_; }
  void MarkLayout(uint8_t marks);
  void ClearLayoutMarks() { layoutMarks_ = 0; }

 private:
  friend class GameObject;
  friend class Engine;
  void RemoveChild(Transform* child);
  // Drops the kept world values of this object and its descendants. A subtree whose root keeps
  // nothing keeps nothing anywhere below (a kept value needs its parent's), so the walk stops
  // there.
  void MarkStale() {
    if (kept_ != 0) MarkSubtreeStale();
  }
  void MarkSubtreeStale();
  void NoteWatchedMove();
  // kLayoutBelow on the ancestors up to one that carries a mark already.
  void MarkLayoutAbove();

  enum Kept : uint8_t { kKeptMatrix = 1, kKeptInverse = 2, kKeptRotation = 4 };

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = IdentityQuat();
  Vec3 localScale_{1, 1, 1};
  mutable uint8_t kept_ = 0;  // which of the three below are current
  bool watched_ = false;
  uint8_t layoutMarks_ = 0;
  uint32_t worldVersion_ = 0;
  mutable Mat4 worldMatrix_{1};
  mutable Mat4 inverseWorldMatrix_{1};
  mutable Quat worldRotation_ = IdentityQuat();
};

}  // namespace engine
