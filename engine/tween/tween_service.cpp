// The tween pool and its per-frame pass. Records live in fixed chunks (stable addresses, so a
// completion may start or kill tweens mid-pass); ended records leave the active list only at
// the sweep after the pass, and their slots are reused oldest first.
#include "engine/tween/tween_service.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/catmull_rom_path.h"
#include "engine/tween/ease_curves.h"

namespace engine {

enum class TweenService::Kind : uint8_t {
  MoveLocal,
  Move,
  MoveLocalAxis,
  MoveAxis,
  JumpLocal,
  Path,
  Scale,
  RotateShortest,
  RotateEuler,
  RotateBy,
  Value,
};

namespace {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;

enum Flag : uint16_t {
  kStarted = 1,  // the start value has been read
  kClocked = 2,  // `start` holds the clock time where the run begins (before: the delay)
  kRelative = 4,
  kYoyo = 8,
  kComponentTarget = 16,
  kLocal = 32,       // rotations: the local rotation, else the world rotation
  kEulerEnd = 64,    // RotateShortest: `to` holds Euler degrees until the start
  kHotSetter = 128,  // Value: the setter lives in the record, after the values
  kCustomEaseParam = 256,
  kField = 512,          // Value: a pointer to the field lives in the record, after the values
  kNarrowSetter = 1024,  // Value: the hot setter's copy takes at most 8 bytes
};

// Exact at both ends: progress 0 gives a, 1 gives b.
inline float Mix(float a, float b, float e) {
  return a * (1 - e) + b * e;
}
inline Vec3 Mix3(const float* a, const float* b, float e) {
  return {Mix(a[0], b[0], e), Mix(a[1], b[1], e), Mix(a[2], b[2], e)};
}
inline Vec3 LoadVec3(const float* v) {
  return {v[0], v[1], v[2]};
}
inline void StoreVec3(Vec3 v, float* out) {
  out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
inline Quat LoadQuat(const float* v) {
  return Quat(v[3], v[0], v[1], v[2]);
}
inline void StoreQuat(const Quat& q, float* out) {
  out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
}

bool ValidSeconds(float s) {
  return std::isfinite(s) && s >= 0;
}

}  // namespace

// One cache line per tween: everything a frame reads for every kind but paths and large setters.
struct alignas(64) TweenService::Record {
  enum class State : uint8_t { Free, Running, Completed, Killed };
  HandleId target;
  double start =
      0;  // before the first advance: the delay; then the clock time where the run begins
  uint32_t generation = 0;
  float duration = 0;
  Kind kind{};
  Ease ease = kDefaultEase;
  State state = State::Free;
  uint8_t aux = 0;  // single-axis moves: the axis; values: how many floats
  uint16_t flags = 0;
  int16_t loops = 1;
  // From and to. Values: from in v[0, aux), to in v[aux, 2 aux), then either a hot setter's
  // invoke pointer and copy or the field's address. Other kinds: from in v[0..3], to in
  // v[4..7]; jumps keep their power in v[3] and count in v[7]; RotateBy keeps the progress
  // applied so far in v[3].
  alignas(8) float v[8]{};

  float* from() { return v; }
  float* to() { return kind == Kind::Value ? v + aux : v + 4; }
  unsigned char* hotSetter() { return reinterpret_cast<unsigned char*>(v + 2 * aux); }
  float* field() {
    float* f;
    std::memcpy(&f, hotSetter(), sizeof(f));
    return f;
  }
  void CallHotSetter(const float* values) {
    SetterInvoke invoke;
    std::memcpy(&invoke, hotSetter(), sizeof(invoke));
    invoke(hotSetter() + sizeof(invoke), 0, values, 1);
  }
};

// What a tween needs rarely or only for some kinds.
struct TweenService::Cold {
  TweenCallback onComplete;
  TweenGetter getter;
  TweenSetter setter;  // values whose setter is not hot
  float easeParam = 0;
  uint32_t activeIndex = 0;     // while running: its index in active_ (and the batch arrays)
  PathStorage* path = nullptr;  // path tweens: from their start to the sweep after their end
};

// A path tween's points and curve. Kept apart from the records and handed from one path tween to
// the next, so that only as many are ever built as run at once and their vectors keep their room.
struct TweenService::PathStorage {
  std::vector<Vec3> waypoints;
  CatmullRomPath path;
};

// A running float value tween in its steady state (started, clocked, running once, with its
// ease's own parameter) is copied from its record into the batch arrays, one entry per active
// index, so that the pass steps runs of them in a tight loop without touching the records. Each
// array holds one thing, so that a frame reads only what the entry's lane needs: no record,
// no padding, no setter room a field does not use. Valid while the entry's lane is not
// kGeneralLane: every change of the record that matters (an ease, loops, the end) puts it back
// on the general path first.
struct TweenService::BatchCurve {
  float duration;
  float from;
  float to;
};
// Copies of hot setters (trivially copyable, so a byte copy is a valid copy) by size.
struct TweenService::NarrowSetter {
  alignas(8) unsigned char bytes[8];
};
struct TweenService::WideSetter {
  alignas(8) unsigned char bytes[HotSetterCapacity(1)];
};

namespace {
// An active entry's lane: the general path, or a batched one by where its value goes; a batched
// entry whose target is a component (whose destroy may be pending) carries kComponentLane too.
// The bits from kTargetBitShift on hold the bit of the target's slot in a ReleasedSlotBits mask.
enum Lane : uint8_t {
  kGeneralLane = 0,
  kFieldLane = 1,
  kNarrowSetterLane = 2,
  kWideSetterLane = 3,
  kLaneKinds = 4,
  kComponentLane = 4,
  kLaneBits = 7,  // kind and component
  kTargetBitShift = 3,
};
constexpr uint32_t kTargetBits = 32;  // the values above kTargetBitShift
}  // namespace

struct TweenService::Chunk {
  std::array<Record, kChunkSize> records;
  std::array<Cold, kChunkSize> cold;
};

TweenService::TweenService(Engine& engine) : Service(engine) {}
TweenService::~TweenService() = default;

// --- pool ------------------------------------------------------------------------------------

TweenService::Record& TweenService::RecordAt(uint32_t slot) const {
  static_assert(sizeof(Record) == 64, "a tween record is one cache line");
  return chunks_[slot >> kChunkBits]->records[slot & (kChunkSize - 1)];
}

TweenService::Cold& TweenService::ColdAt(uint32_t slot) const {
  return chunks_[slot >> kChunkBits]->cold[slot & (kChunkSize - 1)];
}

size_t TweenService::capacity() const {
  return chunks_.size() * kChunkSize;
}

void TweenService::Reserve(size_t tweens) {
  while (capacity() < tweens) Grow();
}

void TweenService::Grow() {
  const uint32_t first = static_cast<uint32_t>(capacity());
  chunks_.push_back(std::make_unique<Chunk>());
  std::vector<uint32_t> ring(capacity());
  for (size_t i = 0; i < freeCount_; ++i) ring[i] = freeRing_[(freeHead_ + i) % freeRing_.size()];
  for (uint32_t k = 0; k < kChunkSize; ++k) ring[freeCount_ + k] = first + k;
  freeRing_ = std::move(ring);
  freeHead_ = 0;
  freeCount_ += kChunkSize;
  active_.reserve(capacity());
  ForEachBatchArray([&](auto& array) { array.reserve(capacity()); });
}

uint32_t TweenService::AllocateSlot() {
  if (freeCount_ == 0) Grow();
  const uint32_t slot = freeRing_[freeHead_];
  freeHead_ = (freeHead_ + 1) % freeRing_.size();
  --freeCount_;
  return slot;
}

TweenService::PathStorage& TweenService::AcquirePath() {
  if (freePaths_.empty()) {
    paths_.push_back(std::make_unique<PathStorage>());
    freePaths_.reserve(paths_.size());  // a release never allocates
    return *paths_.back();
  }
  PathStorage* storage = freePaths_.back();
  freePaths_.pop_back();
  return *storage;
}

TweenService::Record* TweenService::Find(TweenId tween) const {
  if (tween.generation == 0 || tween.slot >= capacity()) return nullptr;
  Record& r = RecordAt(tween.slot);
  return r.generation == tween.generation ? &r : nullptr;
}

bool TweenService::IsActive(TweenId tween) const {
  const Record* r = Find(tween);
  return r && r->state == Record::State::Running;
}

bool TweenService::IsComplete(TweenId tween) const {
  const Record* r = Find(tween);
  return r && r->state == Record::State::Completed;
}

int TweenService::CountOf(const Object& target) const {
  int n = 0;
  for (uint32_t slot : active_) {
    const Record& r = RecordAt(slot);
    n += r.state == Record::State::Running && r.target == target.handle();
  }
  return n;
}

// --- starting --------------------------------------------------------------------------------

Tween TweenService::Start(Kind kind, const Object& target, bool componentTarget, const float* end,
                          int size, float duration) {
  if (!ValidSeconds(duration)) {
    Log::Error(Str("Tween not started: duration ", duration,
                   " s is not a finite number >= 0; the target is left as it is"));
    return {};
  }
  for (int i = 0; i < size; ++i) {
    if (!std::isfinite(end[i])) {
      Log::Error(Str("Tween not started: its end value has a non-finite part (", end[i],
                     "); the target is left as it is"));
      return {};
    }
  }
  const uint32_t slot = AllocateSlot();
  Record& r = RecordAt(slot);
  const uint32_t generation = r.generation + 1;
  r = Record{};
  r.generation = generation;
  r.target = target.handle();
  r.kind = kind;
  r.state = Record::State::Running;
  r.flags = componentTarget ? kComponentTarget : 0;
  r.aux = kind == Kind::Value ? static_cast<uint8_t>(size) : 0;
  r.duration = duration;
  std::copy(end, end + size, r.to());
  ColdAt(slot).activeIndex = static_cast<uint32_t>(active_.size());
  active_.push_back(slot);
  ForEachBatchArray([](auto& array) { array.emplace_back(); });
  ++running_;
  return Tween(this, {slot, generation});
}

Tween TweenService::StartValue(const Object& target, bool componentTarget, TweenGetter getter,
                               const HotSetter* hot, TweenSetter cold, const float* end, int size,
                               float duration) {
  Tween t = Start(Kind::Value, target, componentTarget, end, size, duration);
  Record* r = Find(t.id());
  if (!r) return t;
  Cold& c = ColdAt(t.id().slot);
  c.getter = std::move(getter);
  if (hot) {
    // The setter is trivially copyable: a byte copy is a valid copy.
    unsigned char* place = r->hotSetter();
    std::memcpy(place, &hot->invoke, sizeof(hot->invoke));
    std::memcpy(place + sizeof(hot->invoke), hot->bytes, hot->size);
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
  if (!std::isfinite(power)) {
    Log::Error(
        Str("Jump not started: power ", power, " is not finite; the target is left as it is"));
    return {};
  }
  if (jumps < 1) {
    Log::Error(Str("Jump with ", jumps, " jumps: a jump needs at least 1; making 1"));
    jumps = 1;
  }
  Tween t = Start(Kind::JumpLocal, target, true, &end.x, 3, duration);
  if (Record* r = Find(t.id())) {
    r->v[3] = power;
    r->v[7] = static_cast<float>(jumps);
  }
  return t;
}

Tween TweenService::Path(Transform& target, std::span<const Vec3> points, float duration) {
  for (const Vec3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      Log::Error(
          "Path not started: a point has a non-finite coordinate; the target is left as it is");
      return {};
    }
  }
  if (points.empty())
    Log::Error("Path with no points: the target stays where it is for the tween's duration");
  Tween t = Start(Kind::Path, target, true, nullptr, 0, duration);
  if (Find(t.id())) {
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
  return StartRotation(Kind::RotateShortest, target, &endEuler.x, 3, duration, kEulerEnd);
}
Tween TweenService::Rotate(Transform& target, Quat end, float duration) {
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

namespace {
template <class R>
bool Running(const R* r) {
  return r && r->state == R::State::Running;
}
}  // namespace

void TweenService::SetDelay(TweenId tween, float seconds) {
  Record* r = Find(tween);
  if (!Running(r) || (r->flags & kClocked)) return;
  if (!ValidSeconds(seconds)) {
    Log::Error(
        Str("Tween delay ", seconds, " s is not a finite number >= 0; starting without delay"));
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
  Demote(tween.slot);
  r->ease = ease;
  const bool custom = param != DefaultEaseParam(ease);
  r->flags =
      static_cast<uint16_t>(custom ? r->flags | kCustomEaseParam : r->flags & ~kCustomEaseParam);
  ColdAt(tween.slot).easeParam = param;
}

void TweenService::SetLoops(TweenId tween, int loops, LoopType type) {
  Record* r = Find(tween);
  if (!Running(r)) return;
  constexpr int kMostLoops = std::numeric_limits<int16_t>::max();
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
  if (!Running(r) || (r->flags & kStarted)) return;
  r->flags = static_cast<uint16_t>(relative ? r->flags | kRelative : r->flags & ~kRelative);
}

void TweenService::SetOnComplete(TweenId tween, TweenCallback callback) {
  if (Running(Find(tween))) ColdAt(tween.slot).onComplete = std::move(callback);
}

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

// --- control ---------------------------------------------------------------------------------

int TweenService::Kill(const Object& target, bool complete) {
  const HandleId id = target.handle();
  int ended = 0;
  ++busy_;
  const size_t count = active_.size();  // tweens that completions start now survive
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = active_[i];
    Record& r = RecordAt(slot);
    if (r.state != Record::State::Running || !(r.target == id)) continue;
    ++ended;
    Finish(slot, r, complete);
  }
  --busy_;
  return ended;
}

void TweenService::Kill(TweenId tween, bool complete) {
  Record* r = Find(tween);
  if (!Running(r)) return;
  ++busy_;
  Finish(tween.slot, *r, complete);
  --busy_;
}

void TweenService::KillAll(bool complete) {
  ++busy_;
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = active_[i];
    Record& r = RecordAt(slot);
    if (r.state == Record::State::Running) Finish(slot, r, complete);
  }
  --busy_;
}

void TweenService::SceneUnloading() {
  KillAll(false);
  if (busy_ == 0) Sweep();
}

}  // namespace engine
