// TweenService: runs every tween of the engine once per frame, in the tween stage (stage 8), from
// a pool of records, so that starting and running tweens allocate nothing once it has warmed up.
//
//   auto& tweens = engine.Get<TweenService>();
//   tweens.JumpLocal(item, slot, 1.0f, 1, 0.3f).OnComplete([this] { ++stacked; });
//   tweens.Kill(item, true);  // lands the jump at once and runs its completion
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/service.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

// A To() tween's value as up to four floats: the getter fills them once, at the start; the
// setter takes every new value.
using TweenGetter = InlineFunction<void(float* values), 32>;
using TweenSetter = InlineFunction<void(const float* values), 32>;

namespace detail {
template <class V>
struct TweenValue;
template <>
struct TweenValue<float> {
  static constexpr int kSize = 1;
  static void Store(float v, float* out) { out[0] = v; }
  static float Load(const float* in) { return in[0]; }
};
template <int N, class V>
struct TweenVector {
  static constexpr int kSize = N;
  static void Store(const V& v, float* out) {
    for (int i = 0; i < N; ++i) out[i] = v[i];
  }
  static V Load(const float* in) {
    V v;
    for (int i = 0; i < N; ++i) v[i] = in[i];
    return v;
  }
};
template <>
struct TweenValue<Vec2> : TweenVector<2, Vec2> {};
template <>
struct TweenValue<Vec3> : TweenVector<3, Vec3> {};
template <>
struct TweenValue<Vec4> : TweenVector<4, Vec4> {};
template <>
struct TweenValue<Color> {
  static constexpr int kSize = 4;
  static void Store(const Color& c, float* out) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
  }
  static Color Load(const float* in) { return {in[0], in[1], in[2], in[3]}; }
};
}  // namespace detail

class TweenService final : public Service {
 public:
  explicit TweenService(Engine& engine);
  ~TweenService() override;

  // Every start returns a handle for options and queries. A tween reads its start value in its
  // first advance after its delay, so code may still adjust the target after this call; it
  // writes its end value exactly on completion. `duration` in seconds. Every target is held by
  // its handle: a destroyed target, or a component whose destroy is pending, ends its tweens
  // silently. Bad arguments (negative or non-finite times, non-finite ends) log one error and
  // start nothing: the returned Tween is inactive.

  // Positions: world (Move*) or local (MoveLocal*); single-axis moves leave the other axes to
  // whatever else moves them.
  Tween Move(Transform& target, Vec3 end, float duration);
  Tween MoveLocal(Transform& target, Vec3 end, float duration);
  Tween MoveX(Transform& target, float end, float duration);
  Tween MoveY(Transform& target, float end, float duration);
  Tween MoveZ(Transform& target, float end, float duration);
  Tween MoveLocalX(Transform& target, float end, float duration);
  Tween MoveLocalY(Transform& target, float end, float duration);
  Tween MoveLocalZ(Transform& target, float end, float duration);
  // Hops `jumps` times (parabolas of height `power`, local units) while the base moves from the
  // start to `end`; the easing shapes the whole run. One jump between equal heights peaks at
  // start height + power and lands exactly on `end`.
  Tween JumpLocal(Transform& target, Vec3 end, float power, int jumps, float duration);
  // World path from the position at the start through every point of `points` (copied), as a
  // Catmull-Rom curve of resolution 10, at constant speed along its length. Relative is ignored.
  Tween Path(Transform& target, std::span<const Vec3> points, float duration);
  Tween Scale(Transform& target, Vec3 end, float duration);
  Tween Scale(Transform& target, float end, float duration);  // uniform: end * (1, 1, 1)
  // World (Rotate) or local (RotateLocal) rotation to an end given in Euler degrees or as a
  // rotation. Relative adds the Euler angles to the start's (for a rotation end: start * end).
  Tween Rotate(Transform& target, Vec3 endEuler, float duration,
               RotateMode mode = RotateMode::Shortest);
  Tween Rotate(Transform& target, Quat end, float duration);
  Tween RotateLocal(Transform& target, Vec3 endEuler, float duration,
                    RotateMode mode = RotateMode::Shortest);
  Tween RotateLocal(Transform& target, Quat end, float duration);
  // Adds `degrees` (Euler, about the world axes; for RotateLocalBy the parent's axes) to the
  // current rotation, a share per advance: Euler(degrees * progress) composed onto the rotation
  // at the start, plus whatever else turns the target meanwhile (two RotateBy add up). 360 makes
  // a full turn; restart loops jump back by the turn made. Being additive, its end is exact only
  // up to float rounding of the shares.
  Tween RotateBy(Transform& target, Vec3 degrees, float duration);
  Tween RotateLocalBy(Transform& target, Vec3 degrees, float duration);

  // Any float, Vec2, Vec3, Vec4 or Color value of `target`: `getter()` gives the start value,
  // `setter(value)` takes every new value. They run only while the target lives, so they may
  // hold raw pointers to the target (or to what lives as long as it), never to anything else.
  // A setter that captures at most 16 bytes (float) or 8 bytes (Vec2) by trivially copyable
  // values, such as [this] or [image], is kept in the tween's hot record: the fast path.
  // Setters only write the value: they must not destroy objects nor start or kill tweens.
  template <class T, class V, class Getter, class Setter>
  requires std::is_base_of_v<Object, T> Tween To(T& target, Getter getter, Setter setter, V end,
                                                 float duration);
  // The fastest form: a float, Vec2 or Vec3 `field` of `target` itself (a member, never storage
  // that may move, such as a vector's element), read at the start and written directly.
  template <class T, class V>
  requires std::is_base_of_v<Object, T> &&(detail::TweenValue<V>::kSize <= 3) Tween
      To(T& target, V& field, V end, float duration);

  // Ends every tween of `target` started before this call: complete true writes each one's end
  // value and runs its completion (in start order), false leaves the target where it is.
  // Returns how many it ended.
  int Kill(const Object& target, bool complete = false);
  void Kill(TweenId tween, bool complete = false);
  void KillAll(bool complete = false);
  bool IsActive(TweenId tween) const;
  bool IsComplete(TweenId tween) const;
  int activeCount() const { return running_; }
  int CountOf(const Object& target) const;  // running tweens of `target`
  // Grows the pool to at least `tweens` records up front (it also grows on demand).
  void Reserve(size_t tweens);
  size_t capacity() const;

  // Used by Tween's fluent options. A delay set after the tween's first advance is ignored.
  void SetDelay(TweenId tween, float seconds);
  void SetEase(TweenId tween, Ease ease, float param);
  void SetLoops(TweenId tween, int loops, LoopType type);
  void SetRelative(TweenId tween, bool relative);
  void SetOnComplete(TweenId tween, TweenCallback callback);

  // Stage 8. Tweens started during this pass (by completions) first advance in the next frame.
  void AdvanceTweens(float dt) override;
  // The scene's objects are going: every tween ends silently.
  void SceneUnloading() override;

 private:
  struct Record;
  struct Cold;
  struct PathStorage;
  struct Chunk;
  struct BatchCurve;
  struct NarrowSetter;
  struct WideSetter;
  struct Pass;
  enum class Kind : uint8_t;
  // Calls `count` setters of one type, kept `stride` bytes apart from `setters`, with one value
  // each (values one after another), so that a run of them costs one indirect call.
  using SetterInvoke = void (*)(unsigned char* setters, size_t stride, const float* values,
                                size_t count);
  // A setter stored by value in the hot record: `invoke` calls the copy of `bytes` kept there.
  struct HotSetter {
    SetterInvoke invoke;
    const void* bytes;
    size_t size;
  };
  static constexpr size_t HotSetterCapacity(int floats) {
    return floats <= 2 ? 24 - 8 * floats : 0;
  }
  template <class V, class Setter>
  static void InvokeSetters(unsigned char* setters, size_t stride, const float* values,
                            size_t count) {
    using Value = detail::TweenValue<V>;
    for (size_t k = 0; k < count; ++k)
      (*reinterpret_cast<Setter*>(setters + k * stride))(Value::Load(values + k * Value::kSize));
  }

  Tween Start(Kind kind, const Object& target, bool componentTarget, const float* end, int size,
              float duration);
  Tween StartValue(const Object& target, bool componentTarget, TweenGetter getter,
                   const HotSetter* hot, TweenSetter cold, const float* end, int size,
                   float duration);
  Tween StartField(const Object& target, bool componentTarget, float* field, const float* end,
                   int size, float duration);
  Tween StartAxis(Kind kind, Transform& target, int axis, float end, float duration);
  Tween StartRotation(Kind kind, Transform& target, const float* end, int size, float duration,
                      uint16_t flags);
  uint32_t AllocateSlot();
  void Grow();
  Record& RecordAt(uint32_t slot) const;
  Cold& ColdAt(uint32_t slot) const;
  PathStorage& AcquirePath();
  Record* Find(TweenId tween) const;
  Object* LiveTarget(const Record& r) const;
  bool Progress(uint32_t slot, Record& r, Object& target);
  bool ProgressSlow(uint32_t slot, Record& r, Object& target);
  void TakeStart(uint32_t slot, Record& r, Object& target);
  void Apply(uint32_t slot, Record& r, Object& target, float progress);
  void Finish(uint32_t slot, Record& r, bool complete);
  void Complete(uint32_t slot, Record& r);
  void End(uint32_t slot, Record& r, bool completed);
  void Promote(size_t index, Record& r);
  void Demote(uint32_t slot);
  void Sweep();

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<std::unique_ptr<PathStorage>> paths_;  // every path storage built so far
  std::vector<PathStorage*> freePaths_;              // of those, the ones no tween holds
  std::vector<uint32_t> active_;  // slots in start order, ended ones until the next sweep
  // Per entry of active_: its lane (0: the record's general path; else a batched float lane
  // whose running tween's data is copied at the same index of the arrays after it).
  std::vector<uint8_t> lanes_;
  std::vector<Ease> eases_;
  std::vector<double> starts_;
  std::vector<BatchCurve> curves_;
  std::vector<HandleId> targets_;
  std::vector<float*> fields_;        // field lanes
  std::vector<uint8_t> setterTypes_;  // setter lanes: index in setterInvokes_
  std::vector<NarrowSetter> narrow_;  // setters of up to 8 bytes
  std::vector<WideSetter> wide_;      // larger ones
  template <class F>
  void ForEachBatchArray(F f) {
    f(lanes_), f(eases_), f(starts_), f(curves_), f(targets_), f(fields_), f(setterTypes_),
        f(narrow_), f(wide_);
  }
  // The setter types met so far (their invoke functions), for setterTypes_.
  std::array<SetterInvoke, 256> setterInvokes_{};
  size_t setterInvokeCount_ = 0;
  // A release count such that every batched entry whose target is gone lost it in a release
  // since (the count at the start of the last pass), or kUnknownReleases.
  static constexpr uint64_t kUnknownReleases = ~uint64_t{0};
  uint64_t liveAtReleases_ = kUnknownReleases;
  // Bit (slot % 32) of every slot released since liveAtReleases_, all bits when unknown.
  uint64_t ReleasedSlotBits();
  uint64_t releasedFrom_ = kUnknownReleases;  // the releases [from, to) that releasedBits_ holds
  uint64_t releasedTo_ = 0;
  uint64_t releasedBits_ = 0;
  std::vector<uint32_t>
      freeRing_;  // free slots, oldest freed first (FIFO keeps ended tweens' answers longer)
  size_t freeHead_ = 0;
  size_t freeCount_ = 0;
  double clock_ = 0;      // seconds of all passes so far, summed in double
  double passStart_ = 0;  // clock_ before the current pass
  int running_ = 0;
  int endedSinceSweep_ = 0;
  int busy_ = 0;  // inside a pass or a kill: the active list must not be compacted
};

template <class T, class V, class Getter, class Setter>
requires std::is_base_of_v<Object, T> Tween TweenService::To(T& target, Getter getter,
                                                             Setter setter, V end, float duration) {
  using Value = detail::TweenValue<V>;
  constexpr bool kComponent = std::is_base_of_v<Component, T>;
  float e[4] = {};
  Value::Store(end, e);
  TweenGetter get(
      [g = std::move(getter)](float* out) mutable { Value::Store(static_cast<V>(g()), out); });
  if constexpr (std::is_trivially_copyable_v<Setter> &&
                sizeof(Setter) <= HotSetterCapacity(Value::kSize) && alignof(Setter) <= 8) {
    const HotSetter hot{&InvokeSetters<V, Setter>, &setter, sizeof(Setter)};
    return StartValue(target, kComponent, std::move(get), &hot, nullptr, e, Value::kSize, duration);
  } else {
    TweenSetter set([s = std::move(setter)](const float* v) mutable { s(Value::Load(v)); });
    return StartValue(target, kComponent, std::move(get), nullptr, std::move(set), e, Value::kSize,
                      duration);
  }
}

template <class T, class V>
requires std::is_base_of_v<Object, T> &&
    (detail::TweenValue<V>::kSize <= 3) Tween TweenService::To(T& target, V& field, V end,
                                                               float duration) {
  static_assert(sizeof(V) == sizeof(float) * detail::TweenValue<V>::kSize,
                "a field of packed floats");
  float e[4] = {};
  detail::TweenValue<V>::Store(end, e);
  return StartField(target, std::is_base_of_v<Component, T>, reinterpret_cast<float*>(&field), e,
                    detail::TweenValue<V>::kSize, duration);
}

}  // namespace engine
