// The tween service's records and the helpers its files share (tween_service.cpp: the pool and
// its control; tween_start.cpp: starting tweens and their options; tween_pass.cpp: the per-frame
// pass). Records live in fixed chunks (stable addresses, so a completion may start or kill tweens
// mid-pass); ended records leave the active list only at the sweep after the pass, and their
// slots are reused oldest first. Private to engine/tween.
#pragma once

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
#include "engine/tween/tween_service.h"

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

namespace tween_records {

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

inline bool ValidSeconds(float s) {
  return std::isfinite(s) && s >= 0;
}

}  // namespace tween_records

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

namespace tween_records {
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
}  // namespace tween_records

struct TweenService::Chunk {
  std::array<Record, tween_records::kChunkSize> records;
  std::array<Cold, tween_records::kChunkSize> cold;
};

namespace tween_records {
template <class R>
bool Running(const R* r) {
  return r && r->state == R::State::Running;
}
}  // namespace tween_records

}  // namespace engine
