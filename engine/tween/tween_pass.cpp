// The per-frame pass over the running tweens: the batched lanes, the general path, completion
// and the sweep.
#include "engine/tween/tween_records.h"

namespace engine {

using namespace tween_records;

// --- the pass --------------------------------------------------------------------------------

// The next three are forced inline: they are the pass's per-tween path.
[[gnu::always_inline]] inline Object* TweenService::LiveTarget(const Record& r) const {
  Object* o = detail::ResolveHandle(r.target);
  if (o && (r.flags & kComponentTarget) && static_cast<Component*>(o)->destroyPending())
    return nullptr;
  return o;
}

// The batched lanes: runs of consecutive steady float tweens of one lane, stepped in a loop made
// for the ease of the run's first entry. Runs keep the start order, and no user code but setters
// (which only write values) runs inside them, so the result equals the general path's.
struct TweenService::Pass {
  struct Target {
    HandleId id{};
    Object* object = nullptr;
  };

  static void Resolve(Target& cache, HandleId id, bool componentTarget) {
    Object* o = detail::ResolveHandle(id);
    if (o && componentTarget && static_cast<Component*>(o)->destroyPending()) o = nullptr;
    cache.id = id;
    cache.object = o;
  }

  // Steps entries from `i` while they are of i's lane (for setters, of i's setter type), have
  // a live target and do not end in this pass; returns the first entry it did not step. The run
  // is made for ease E, the ease of its first entry; an entry of another ease (neighbours of
  // mixed eases) takes the ease's switch. Setter runs gather up to kChunk values, then call
  // their setters in one go, in start order, so that the loop itself calls nothing.
  static constexpr size_t kChunk = 64;
  template <uint8_t L, Ease E>
  static size_t Run(TweenService& s, size_t i, size_t count, Target& cache) {
    constexpr bool kSetter = L != kFieldLane;
    const uint8_t* lanes = s.lanes_.data();
    const Ease* eases = s.eases_.data();
    const double* starts = s.starts_.data();
    const BatchCurve* curves = s.curves_.data();
    const HandleId* targets = s.targets_.data();
    float* const* fields = s.fields_.data();
    const uint8_t* types = s.setterTypes_.data();
    const double clock = s.clock_;
    const uint8_t lane = lanes[i] & kLaneBits;
    const bool component = lane & kComponentLane;
    // A target that is a game object was live when its tween was last stepped or promoted: it
    // can only be gone if a release since hit its slot. Component targets may be pending.
    const uint64_t released = component ? ~uint64_t{0} : s.ReleasedSlotBits();
    const uint8_t type = types[i];
    [[maybe_unused]] const SetterInvoke invoke = kSetter ? s.setterInvokes_[type] : nullptr;
    float values[kSetter ? kChunk : 1];
    for (;;) {
      const size_t begin = i;
      const size_t end = kSetter ? std::min(count, i + kChunk) : count;
      for (; i < end; ++i) {
        if ((lanes[i] & kLaneBits) != lane) break;
        if constexpr (kSetter)
          if (types[i] != type) break;
        if ((released >> (lanes[i] >> kTargetBitShift)) & 1) {
          if (!(targets[i] == cache.id)) Resolve(cache, targets[i], component);
          if (!cache.object) break;  // gone: the general path ends it
        }
        const double t = clock - starts[i];
        const BatchCurve& c = curves[i];
        if (t + kTimeEpsilon >= c.duration) break;  // ends now: the general path completes it
        const float progress = static_cast<float>(t) / c.duration;
        const Ease ease = eases[i];
        const float e = ease == E ? ease_curves::Evaluate(E, progress, DefaultEaseParam(E))
                                  : ease_curves::Evaluate(ease, progress, DefaultEaseParam(ease));
        const float value = Mix(c.from, c.to, e);
        if constexpr (kSetter)
          values[i - begin] = value;
        else
          *fields[i] = value;
      }
      if constexpr (kSetter) {
        if (i != begin) {
          if constexpr (L == kNarrowSetterLane)
            invoke(s.narrow_[begin].bytes, sizeof(NarrowSetter), values, i - begin);
          else
            invoke(s.wide_[begin].bytes, sizeof(WideSetter), values, i - begin);
        }
        if (i == end && i < count) continue;
      }
      return i;
    }
  }

  using RunFn = size_t (*)(TweenService&, size_t, size_t, Target&);
  static constexpr size_t kEases = static_cast<size_t>(Ease::Flash) + 1;
  template <uint8_t L, size_t... E>
  static constexpr std::array<RunFn, kEases> Row(std::index_sequence<E...>) {
    return {&Run<L, static_cast<Ease>(E)>...};
  }
  static const std::array<RunFn, kEases> kRuns[kLaneKinds - 1];  // by lane kind - 1, then ease
};

const std::array<TweenService::Pass::RunFn, TweenService::Pass::kEases>
    TweenService::Pass::kRuns[kLaneKinds - 1] = {
        Row<kFieldLane>(std::make_index_sequence<kEases>()),
        Row<kNarrowSetterLane>(std::make_index_sequence<kEases>()),
        Row<kWideSetterLane>(std::make_index_sequence<kEases>()),
};

void TweenService::AdvanceTweens(float dt) {
  const uint64_t releases = detail::gHandleReleases;
  ++busy_;
  passStart_ = clock_;
  clock_ += static_cast<double>(dt);
  // The last target resolved, reused by the next tweens of the same target until user code that
  // might destroy objects (a getter, a completion) runs. Setters only write values (see To()).
  Pass::Target cache;
  // Tweens that completions start now are appended past `count`: they wait for the next pass.
  const size_t count = active_.size();
  for (size_t i = 0; i < count;) {
    const uint8_t lane = lanes_[i];
    if (lane != kGeneralLane) {
      const size_t next =
          Pass::kRuns[(lane & (kLaneKinds - 1)) - 1][static_cast<size_t>(eases_[i])](*this, i,
                                                                                     count, cache);
      if (next != i) {
        i = next;
        continue;
      }
    }
    const uint32_t slot = active_[i];
    Record& r = RecordAt(slot);
    if (r.state == Record::State::Running) {
      if (!(r.target == cache.id)) {
        cache.id = r.target;
        cache.object = LiveTarget(r);
      }
      if (!cache.object) {
        End(slot, r, false);
      } else {
        if (Progress(slot, r, *cache.object)) cache.id = {};
        if (r.kind == Kind::Value) Promote(i, r);
      }
    }
    ++i;
  }
  // Every batched entry now was stepped or promoted in this pass, with a live target, so a target
  // gone since was hit by a release from this pass's start on.
  liveAtReleases_ = releases;
  --busy_;
  if (busy_ == 0 && endedSinceSweep_ > 0) Sweep();
}

// Puts a running float value tween in its steady state on its batched lane (again: its data may
// have changed since, so it is copied every time).
void TweenService::Promote(size_t index, Record& r) {
  constexpr uint16_t kSteady = kStarted | kClocked | kCustomEaseParam;
  if (r.state != Record::State::Running || r.aux != 1 || r.loops != 1 ||
      (r.flags & kSteady) != (kStarted | kClocked) || !(r.flags & (kField | kHotSetter)))
    return;
  eases_[index] = r.ease;
  starts_[index] = r.start;
  curves_[index] = {r.duration, r.v[0], r.v[1]};
  targets_[index] = r.target;
  const uint8_t marks = static_cast<uint8_t>(((r.flags & kComponentTarget) ? kComponentLane : 0) |
                                             (r.target.slot % kTargetBits) << kTargetBitShift);
  if (r.flags & kField) {
    fields_[index] = r.field();
    lanes_[index] = kFieldLane | marks;
    return;
  }
  const unsigned char* place = r.hotSetter();
  SetterInvoke invoke;
  std::memcpy(&invoke, place, sizeof(invoke));
  place += sizeof(invoke);
  // Entries keep their setter's type as a number: one byte to read instead of a pointer.
  const auto known = setterInvokes_.begin() + setterInvokeCount_;
  const auto type = std::find(setterInvokes_.begin(), known, invoke);
  if (type == known) {
    if (setterInvokeCount_ == setterInvokes_.size()) return;  // rare: stays on the general path
    *type = invoke;
    ++setterInvokeCount_;
  }
  setterTypes_[index] = static_cast<uint8_t>(type - setterInvokes_.begin());
  if (r.flags & kNarrowSetter) {
    std::memcpy(narrow_[index].bytes, place, sizeof(NarrowSetter));
    lanes_[index] = kNarrowSetterLane | marks;
  } else {
    std::memcpy(wide_[index].bytes, place, sizeof(WideSetter));
    lanes_[index] = kWideSetterLane | marks;
  }
}

uint64_t TweenService::ReleasedSlotBits() {
  const uint64_t now = detail::gHandleReleases;
  if (liveAtReleases_ == kUnknownReleases || now - liveAtReleases_ > detail::kRecentReleases)
    return ~uint64_t{0};
  if (releasedFrom_ != liveAtReleases_) {
    releasedFrom_ = releasedTo_ = liveAtReleases_;
    releasedBits_ = 0;
  }
  for (; releasedTo_ < now; ++releasedTo_) {
    const uint32_t slot = detail::gRecentReleases[releasedTo_ % detail::kRecentReleases];
    releasedBits_ |= uint64_t{1} << (slot % kTargetBits);
  }
  return releasedBits_;
}

void TweenService::Demote(uint32_t slot) {
  lanes_[ColdAt(slot).activeIndex] = kGeneralLane;
}

namespace {
// Where in its current run a looping tween is, 0..1; yoyo runs backwards every second run.
template <class R>
[[gnu::always_inline]] inline float LoopProgress(const R& r, double t) {
  const double runs = std::max(t, 0.0) / r.duration;
  const double run = std::floor(runs);
  const float local = static_cast<float>(runs - run);
  return (r.flags & kYoyo) && (static_cast<int64_t>(run) & 1) ? 1 - local : local;
}
}  // namespace

// Returns whether user code ran (a getter at the start, a completion at the end).
[[gnu::always_inline]] inline bool TweenService::Progress(uint32_t slot, Record& r,
                                                          Object& target) {
  constexpr uint16_t kSteady = kStarted | kClocked | kCustomEaseParam;
  if ((r.flags & kSteady) != (kStarted | kClocked)) return ProgressSlow(slot, r, target);
  // Started, with the ease's own parameter, and not ending in this pass: the common case, kept
  // short.
  const double t = clock_ - r.start;
  float local;
  if (r.loops == 1) {
    if (t + kTimeEpsilon >= r.duration) return ProgressSlow(slot, r, target);
    local = static_cast<float>(t) / r.duration;
  } else {
    if (r.loops > 0 && t + kTimeEpsilon >= static_cast<double>(r.duration) * r.loops)
      return ProgressSlow(slot, r, target);
    local = LoopProgress(r, t);
  }
  {
    const float e = ease_curves::Evaluate(r.ease, local, DefaultEaseParam(r.ease));
    if (r.kind == Kind::Value && r.aux == 1 && (r.flags & (kField | kHotSetter))) {
      const float value = Mix(r.v[0], r.v[1], e);
      if (r.flags & kField)
        *r.field() = value;
      else
        r.CallHotSetter(&value);
    } else {
      Apply(slot, r, target, e);
    }
  }
  return false;
}

bool TweenService::ProgressSlow(uint32_t slot, Record& r, Object& target) {
  if (!(r.flags & kClocked)) {
    r.start += passStart_;  // its first pass counts whole
    r.flags |= kClocked;
  }
  const double t = clock_ - r.start;
  if (t < -kTimeEpsilon) return false;  // still in its delay
  bool calledOut = false;
  if (!(r.flags & kStarted)) {
    TakeStart(slot, r, target);
    calledOut = true;
  }
  const double d = r.duration;
  if (d <= 0 || (r.loops > 0 && t + kTimeEpsilon >= d * r.loops)) {
    Complete(slot, r);
    return true;
  }
  const float local = r.loops == 1 ? static_cast<float>(std::max(t, 0.0) / d) : LoopProgress(r, t);
  const float param =
      (r.flags & kCustomEaseParam) ? ColdAt(slot).easeParam : DefaultEaseParam(r.ease);
  Apply(slot, r, target, ease_curves::Evaluate(r.ease, local, param));
  return calledOut;
}

void TweenService::TakeStart(uint32_t slot, Record& r, Object& target) {
  r.flags |= kStarted;
  const bool relative = r.flags & kRelative;
  float* from = r.from();
  float* to = r.to();
  auto addStart = [&](int n) {
    if (relative)
      for (int i = 0; i < n; ++i) to[i] += from[i];
  };
  if (r.kind == Kind::Value) {
    if (r.flags & kField)
      std::copy_n(r.field(), r.aux, from);
    else
      ColdAt(slot).getter(from);
    addStart(r.aux);
    return;
  }
  auto& t = static_cast<Transform&>(target);
  const bool local = r.flags & kLocal;
  switch (r.kind) {
    case Kind::MoveLocal:
    case Kind::JumpLocal:
      StoreVec3(t.localPosition(), from), addStart(3);
      break;
    case Kind::Move:
      StoreVec3(t.position(), from), addStart(3);
      break;
    case Kind::MoveLocalAxis:
      from[0] = t.localPosition()[r.aux], addStart(1);
      break;
    case Kind::MoveAxis:
      from[0] = t.position()[r.aux], addStart(1);
      break;
    case Kind::Scale:
      StoreVec3(t.localScale(), from), addStart(3);
      break;
    case Kind::Path: {
      PathStorage& storage = *ColdAt(slot).path;
      storage.path.Build(t.position(), storage.waypoints);
      break;
    }
    case Kind::RotateEuler:
      StoreVec3(local ? t.localEulerAngles() : t.eulerAngles(), from), addStart(3);
      break;
    case Kind::RotateBy:
      from[3] = 0;
      break;
    case Kind::RotateShortest: {
      const Quat start = local ? t.localRotation() : t.rotation();
      Quat end;
      if (r.flags & kEulerEnd)
        end = Euler(LoadVec3(to) + (relative ? EulerAngles(start) : Vec3(0)));
      else
        end = relative ? start * LoadQuat(to) : LoadQuat(to);
      StoreQuat(start, from);
      StoreQuat(end, to);
      break;
    }
    case Kind::Value:
      break;
  }
}

namespace {
// The base moves from `from` to `to`; every jump adds a parabola of height `power`.
inline Vec3 JumpPoint(const float* from, const float* to, float power, float jumps, float e) {
  Vec3 p = Mix3(from, to, e);
  const float phase = std::clamp(e, 0.0f, 1.0f) * jumps;
  const float f = phase - std::floor(phase);  // 0 at every landing, exactly 0 at the end
  p.y += power * 4 * f * (1 - f);
  return p;
}

Quat SlerpShortest(const float* from, const float* to, float e) {
  if (e == 0) return LoadQuat(from);
  if (e == 1) return LoadQuat(to);
  return glm::normalize(glm::slerp(LoadQuat(from), LoadQuat(to), e));  // glm takes the shorter arc
}
}  // namespace

[[gnu::always_inline]] inline void TweenService::Apply(uint32_t slot, Record& r, Object& target,
                                                       float e) {
  const float* from = r.from();
  const float* to = r.to();
  if (r.kind == Kind::Value) {
    float values[4];
    for (int i = 0; i < r.aux; ++i) values[i] = Mix(from[i], to[i], e);
    if (r.flags & kField) {
      std::copy_n(values, r.aux, r.field());
    } else if (r.flags & kHotSetter) {
      r.CallHotSetter(values);
    } else {
      ColdAt(slot).setter(values);
    }
    return;
  }
  auto& t = static_cast<Transform&>(target);
  const bool local = r.flags & kLocal;
  auto setRotation = [&](const Quat& q) { local ? t.SetLocalRotation(q) : t.SetRotation(q); };
  switch (r.kind) {
    case Kind::MoveLocal:
      t.SetLocalPosition(Mix3(from, to, e));
      break;
    case Kind::Move:
      t.SetPosition(Mix3(from, to, e));
      break;
    case Kind::MoveLocalAxis: {
      Vec3 p = t.localPosition();
      p[r.aux] = Mix(from[0], to[0], e);
      t.SetLocalPosition(p);
      break;
    }
    case Kind::MoveAxis: {
      Vec3 p = t.position();
      p[r.aux] = Mix(from[0], to[0], e);
      t.SetPosition(p);
      break;
    }
    case Kind::JumpLocal:
      t.SetLocalPosition(JumpPoint(from, to, from[3], to[3], e));
      break;
    case Kind::Path: {
      const CatmullRomPath& path = ColdAt(slot).path->path;
      t.SetPosition(path.PointAtDistance(e * path.length()));
      break;
    }
    case Kind::Scale:
      t.SetLocalScale(Mix3(from, to, e));
      break;
    case Kind::RotateShortest:
      setRotation(SlerpShortest(from, to, e));
      break;
    case Kind::RotateEuler:
      setRotation(Euler(Mix3(from, to, e)));
      break;
    case Kind::RotateBy: {
      // Adds only this advance's share, so rotations that others add (a second RotateBy too)
      // accumulate instead of being overwritten.
      const Vec3 degrees = LoadVec3(to);
      const Quat step = Euler(degrees * e) * glm::conjugate(Euler(degrees * from[3]));
      setRotation(step * (local ? t.localRotation() : t.rotation()));
      r.v[3] = e;
      break;
    }
    case Kind::Value:
      break;
  }
}

// Writes the value where the last run ends (the start after an even number of yoyo runs,
// else the end) and runs the completion. A dead target ends the tween silently instead.
void TweenService::Complete(uint32_t slot, Record& r) {
  Object* target = LiveTarget(r);
  if (!target) {
    End(slot, r, false);
    return;
  }
  if (!(r.flags & kStarted)) TakeStart(slot, r, *target);
  const bool backAtStart = (r.flags & kYoyo) && r.loops > 0 && ((r.loops - 1) & 1);
  Apply(slot, r, *target, backAtStart ? 0.0f : 1.0f);
  End(slot, r, true);
  // Moved out first: the callback may start tweens or kill this one's target.
  TweenCallback callback = std::move(ColdAt(slot).onComplete);
  if (callback) callback();
}

void TweenService::End(uint32_t slot, Record& r, bool completed) {
  Demote(slot);
  r.state = completed ? Record::State::Completed : Record::State::Killed;
  --running_;
  ++endedSinceSweep_;
}

void TweenService::Finish(uint32_t slot, Record& r, bool complete) {
  if (complete)
    Complete(slot, r);
  else
    End(slot, r, false);
}

void TweenService::Sweep() {
  size_t kept = 0;
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = active_[i];
    // A tween on a batched lane is running (ending puts it back on the general path).
    if (lanes_[i] != kGeneralLane || RecordAt(slot).state == Record::State::Running) {
      if (kept != i) {
        active_[kept] = slot;
        if (lanes_[i] != kGeneralLane)
          ForEachBatchArray([&](auto& array) { array[kept] = array[i]; });
        else
          lanes_[kept] = kGeneralLane;
        ColdAt(slot).activeIndex = static_cast<uint32_t>(kept);
      }
      ++kept;
      continue;
    }
    Cold& c = ColdAt(slot);
    c.onComplete.Reset();
    c.getter.Reset();
    c.setter.Reset();
    if (c.path) freePaths_.push_back(std::exchange(c.path, nullptr));
    freeRing_[(freeHead_ + freeCount_) % freeRing_.size()] = slot;
    ++freeCount_;
  }
  active_.resize(kept);
  ForEachBatchArray([&](auto& array) { array.resize(kept); });
  endedSinceSweep_ = 0;
}

}  // namespace engine
