// Starting tweens of each kind, and their options (delay, ease, loops, relative, completion).
#include "engine/tween/tween_records.h"

namespace engine {

using namespace tween_records;

// --- starting --------------------------------------------------------------------------------

Tween TweenService::Start(Kind kind, const Object& target, bool componentTarget, const float* end,
                          int size, float duration) {
  // Both checks come before a slot is taken, so a refused start leaves the pool untouched. Zero is
  // a valid duration; even then nothing completes here, so the caller can still set options on the
  // returned Tween.
  if (!ValidSeconds(duration)) {
    Log::Error(Str("Tween not started: duration ", duration,
                   " s is not a finite number >= 0; the target is left as it is"));
    return {};
  }
  // Path passes a null `end` with size 0, for which this loop and the copy below do nothing.
  for (int i = 0; i < size; ++i) {
    if (!std::isfinite(end[i])) {
      Log::Error(Str("Tween not started: its end value has a non-finite part (", end[i],
                     "); the target is left as it is"));
      return {};
    }
  }
  const uint32_t slot = AllocateSlot();
  Record& r = RecordAt(slot);
  // Saved before the reset below wipes the record. Raising it by one makes every handle to the
  // slot's former tween miss in Find.
  const uint32_t generation = r.generation + 1;
  r = Record{};
  r.generation = generation;
  r.target = target.handle();
  r.kind = kind;
  r.state = Record::State::Running;
  r.flags = componentTarget ? kComponentTarget : 0;
  // For a Value tween aux holds the number of floats, 1 to 4; StartAxis later stores the axis in
  // the same byte.
  r.aux = kind == Kind::Value ? static_cast<uint8_t>(size) : 0;
  r.duration = duration;
  std::copy(end, end + size, r.to());
  // Must be read before the push: the size now is the index that the new entry is about to get.
  ColdAt(slot).activeIndex = static_cast<uint32_t>(active_.size());
  active_.push_back(slot);
  // Every batch array grows with active_, so one index serves them all. The new entries are
  // zeroed, and lane 0 means the record's general path.
  ForEachBatchArray([](auto& array) { array.emplace_back(); });
  ++running_;
  return Tween(this, {slot, generation});
}

Tween TweenService::StartValue(const Object& target, bool componentTarget, TweenGetter getter,
                               const HotSetter* hot, TweenSetter cold, const float* end, int size,
                               float duration) {
  Tween t = Start(Kind::Value, target, componentTarget, end, size, duration);
  // Shows whether Start accepted the arguments. The other start functions use the same test before
  // they write their extra data, and otherwise pass the inactive Tween on.
  Record* r = Find(t.id());
  if (!r) return t;
  Cold& c = ColdAt(t.id().slot);
  c.getter = std::move(getter);
  if (hot) {
    // The setter is trivially copyable: a byte copy is a valid copy.
    unsigned char* place = r->hotSetter();
    // Layout of the hot setter: the invoke pointer first, then the setter's own bytes. They are
    // copied now because hot->bytes points at a parameter of To, which is gone once To returns.
    std::memcpy(place, &hot->invoke, sizeof(hot->invoke));
    std::memcpy(place + sizeof(hot->invoke), hot->bytes, hot->size);
    // The size decides which flag is added: a setter of 8 bytes, such as [this] on a 64-bit
    // platform, is also narrow, while a float setter of 16 bytes is only hot.
    r->flags |= kHotSetter | (hot->size <= sizeof(NarrowSetter) ? kNarrowSetter : 0);
  } else {
    c.setter = std::move(cold);
  }
  return t;
}

Tween TweenService::StartField(const Object& target, bool componentTarget, float* field,
                               const float* end, int size, float duration) {
  Tween t = Start(Kind::Value, target, componentTarget, end, size, duration);
  if (Record* r = Find(t.id())) {
    // The field's address takes the place that a hot setter would have in the record; kField tells
    // the two apart. No getter is stored, as the start value can be read through the same pointer.
    std::memcpy(r->hotSetter(), &field, sizeof(field));
    r->flags |= kField;
  }
  return t;
}

Tween TweenService::StartAxis(Kind kind, Transform& target, int axis, float end, float duration) {
  Tween t = Start(kind, target, true, &end, 1, duration);
  if (Record* r = Find(t.id())) r->aux = static_cast<uint8_t>(axis);
  return t;
}

Tween TweenService::StartRotation(Kind kind, Transform& target, const float* end, int size,
                                  float duration, uint16_t flags) {
  Tween t = Start(kind, target, true, end, size, duration);
  // Added with |=, because Start has already set kComponentTarget.
  if (Record* r = Find(t.id())) r->flags |= flags;
  return t;
}

Tween TweenService::Move(Transform& target, Vec3 end, float duration) {
  return Start(Kind::Move, target, true, &end.x, 3, duration);
}
Tween TweenService::MoveLocal(Transform& target, Vec3 end, float duration) {
  return Start(Kind::MoveLocal, target, true, &end.x, 3, duration);
}
Tween TweenService::MoveX(Transform& target, float end, float duration) {
  return StartAxis(Kind::MoveAxis, target, 0, end, duration);
}
Tween TweenService::MoveY(Transform& target, float end, float duration) {
  return StartAxis(Kind::MoveAxis, target, 1, end, duration);
}
Tween TweenService::MoveZ(Transform& target, float end, float duration) {
  return StartAxis(Kind::MoveAxis, target, 2, end, duration);
}
Tween TweenService::MoveLocalX(Transform& target, float end, float duration) {
  return StartAxis(Kind::MoveLocalAxis, target, 0, end, duration);
}
Tween TweenService::MoveLocalY(Transform& target, float end, float duration) {
  return StartAxis(Kind::MoveLocalAxis, target, 1, end, duration);
}
Tween TweenService::MoveLocalZ(Transform& target, float end, float duration) {
  return StartAxis(Kind::MoveLocalAxis, target, 2, end, duration);
}

Tween TweenService::JumpLocal(Transform& target, Vec3 end, float power, int jumps, float duration) {
  // Start checks only the end value, so the power is checked here, before a slot is taken.
  if (!std::isfinite(power)) {
    Log::Error(
        Str("Jump not started: power ", power, " is not finite; the target is left as it is"));
    return {};
  }
  // Unlike a bad power this does not refuse the tween: 0 or -2 jumps are logged and then run as 1.
  if (jumps < 1) {
    Log::Error(Str("Jump with ", jumps, " jumps: a jump needs at least 1; making 1"));
    jumps = 1;
  }
  Tween t = Start(Kind::JumpLocal, target, true, &end.x, 3, duration);
  if (Record* r = Find(t.id())) {
    // Start copied just the three end coordinates, so the power and the jump count go into floats
    // of v that a plain move leaves unused.
    r->v[3] = power;
    r->v[7] = static_cast<float>(jumps);
  }
  return t;
}

Tween TweenService::Path(Transform& target, std::span<const Vec3> points, float duration) {
  // The points never pass through Start's own check, so each is tested here; one bad point refuses
  // the whole path.
  for (const Vec3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      Log::Error(
          "Path not started: a point has a non-finite coordinate; the target is left as it is");
      return {};
    }
  }
  // Only logged: the tween still starts and lasts its duration, so a completion set on it is not
  // lost.
  if (points.empty())
    Log::Error("Path with no points: the target stays where it is for the tween's duration");
  Tween t = Start(Kind::Path, target, true, nullptr, 0, duration);
  if (Find(t.id())) {
    // Taken only once the start has succeeded, so a refused path holds no storage. Reused storage
    // may still carry a former tween's waypoints, which assign replaces. The record's cold part
    // gets just a pointer; paths_ keeps the ownership.
    PathStorage& storage = AcquirePath();
    storage.waypoints.assign(points.begin(), points.end());
    ColdAt(t.id().slot).path = &storage;
  }
  return t;
}

Tween TweenService::Scale(Transform& target, Vec3 end, float duration) {
  return Start(Kind::Scale, target, true, &end.x, 3, duration);
}
Tween TweenService::Scale(Transform& target, float end, float duration) {
  return Scale(target, Vec3(end), duration);
}

Tween TweenService::Rotate(Transform& target, Vec3 endEuler, float duration, RotateMode mode) {
  if (mode == RotateMode::Euler)
    return StartRotation(Kind::RotateEuler, target, &endEuler.x, 3, duration, 0);
  // kEulerEnd marks the stored end as three angles. The Quat overload uses the same kind without
  // the flag and stores four quaternion floats.
  return StartRotation(Kind::RotateShortest, target, &endEuler.x, 3, duration, kEulerEnd);
}
Tween TweenService::Rotate(Transform& target, Quat end, float duration) {
  // A local buffer is enough, since Start copies the end into the record before it returns.
  float q[4];
  StoreQuat(end, q);
  return StartRotation(Kind::RotateShortest, target, q, 4, duration, 0);
}
Tween TweenService::RotateLocal(Transform& target, Vec3 endEuler, float duration, RotateMode mode) {
  if (mode == RotateMode::Euler)
    return StartRotation(Kind::RotateEuler, target, &endEuler.x, 3, duration, kLocal);
  return StartRotation(Kind::RotateShortest, target, &endEuler.x, 3, duration, kLocal | kEulerEnd);
}
Tween TweenService::RotateLocal(Transform& target, Quat end, float duration) {
  float q[4];
  StoreQuat(end, q);
  return StartRotation(Kind::RotateShortest, target, q, 4, duration, kLocal);
}
Tween TweenService::RotateBy(Transform& target, Vec3 degrees, float duration) {
  return StartRotation(Kind::RotateBy, target, &degrees.x, 3, duration, 0);
}
Tween TweenService::RotateLocalBy(Transform& target, Vec3 degrees, float duration) {
  return StartRotation(Kind::RotateBy, target, &degrees.x, 3, duration, kLocal);
}

// --- options ---------------------------------------------------------------------------------

void TweenService::SetDelay(TweenId tween, float seconds) {
  Record* r = Find(tween);
  // Until kClocked is set, `start` holds the delay in seconds, so a later write would overwrite a
  // value that the running tween depends on.
  if (!Running(r) || (r->flags & kClocked)) return;
  if (!ValidSeconds(seconds)) {
    Log::Error(
        Str("Tween delay ", seconds, " s is not a finite number >= 0; starting without delay"));
    // A bad delay also replaces a good one set before: 2 and then -1 leaves 0.
    seconds = 0;
  }
  r->start = seconds;
}

void TweenService::SetEase(TweenId tween, Ease ease, float param) {
  Record* r = Find(tween);
  if (!Running(r)) return;
  if (!std::isfinite(param)) {
    Log::Error(Str("Ease parameter ", param, " is not finite; using the ease's default"));
    param = DefaultEaseParam(ease);
  }
  // A batched tween runs from copies in the lane arrays, its ease among them. It goes back to the
  // general path first, or the change would reach only the record.
  Demote(tween.slot);
  r->ease = ease;
  // Compared with the default of the new ease, so passing that default clears a flag left by an
  // earlier call.
  const bool custom = param != DefaultEaseParam(ease);
  r->flags =
      static_cast<uint16_t>(custom ? r->flags | kCustomEaseParam : r->flags & ~kCustomEaseParam);
  ColdAt(tween.slot).easeParam = param;
}

void TweenService::SetLoops(TweenId tween, int loops, LoopType type) {
  Record* r = Find(tween);
  if (!Running(r)) return;
  constexpr int kMostLoops = std::numeric_limits<int16_t>::max();
  // Values out of range become 1 and are not clamped: 0, -2 and 40000 all run once. The upper
  // limit is what the int16_t field can hold, so the cast below loses nothing.
  if ((loops < 1 && loops != kInfiniteLoops) || loops > kMostLoops) {
    Log::Error(Str("Tween loops ", loops, " is neither a count in [1, ", kMostLoops,
                   "] nor kInfiniteLoops (-1); running once"));
    loops = 1;
  }
  Demote(tween.slot);
  r->loops = static_cast<int16_t>(loops);
  r->flags = static_cast<uint16_t>(type == LoopType::Yoyo ? r->flags | kYoyo : r->flags & ~kYoyo);
}

void TweenService::SetRelative(TweenId tween, bool relative) {
  Record* r = Find(tween);
  // Ignored once the tween has started, as its start and end are settled by then.
  if (!Running(r) || (r->flags & kStarted)) return;
  r->flags = static_cast<uint16_t>(relative ? r->flags | kRelative : r->flags & ~kRelative);
}

void TweenService::SetOnComplete(TweenId tween, TweenCallback callback) {
  // Replaces any callback set earlier. If the tween is no longer running, the callback is dropped
  // without being called, even when the tween has completed.
  if (Running(Find(tween))) ColdAt(tween.slot).onComplete = std::move(callback);
}

}  // namespace engine
