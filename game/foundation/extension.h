// Extension: stateless helpers shared by the game: the short number format of prices, remapping,
// Fibonacci, shuffling, destroying children, particle colours, and setters of one part of a
// transform's position or scale.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/media/gradient.h"
#include "engine/media/particle_system.h"

namespace game {

class Extension {
 public:
  Extension() = delete;

  // Short text of a price: "0.##" up to 999, then K (2 decimals), M (3) and B (4) above
  // 999, 999999 and 1000000000 (strict, likewise below the negatives). The float is taken to 7
  // significant digits, scaled by 1000s and rounded half away from zero on those digits, never
  // in float arithmetic: 1045 reads 1.05K. "." and "-" whatever the locale; no grouping.
  static std::string FormatNumber(float num);

  // (value - currentMin) / (currentMax - currentMin) * (newMax - newMin) + newMin; no clamping,
  // and currentMin == currentMax is the caller's error.
  static float Remap(float value, float currentMin, float currentMax, float newMin, float newMax);

  // Plain recursion in 32-bit integers; n >= 0.
  static int Fibonacci(int n);

  // Fisher-Yates from the end with a generator of its own, seeded afresh on each call (from the
  // engine's seeded source when there is a current engine, so a seeded run repeats). A list of
  // zero or one element is left alone and draws nothing.
  template <class T>
  static void Shuffle(std::vector<T>& list);

  // Destroys each child's object, from the last child index down to 0: at the end of the frame,
  // or at once.
  static void DestroyChildren(engine::Transform& transform);
  static void DestroyChildrenImmediate(engine::Transform& transform);

  // The effect's start colour: one constant colour; a gradient from `colorFrom` (at 0) to
  // `colorTo` (at 1) with alpha 1 at both ends; or the given gradient.
  static void ChangeParticleColor(engine::ParticleSystem& effect, engine::Color color);
  static void ChangeParticleColor(engine::ParticleSystem& effect, engine::Color colorFrom,
                                  engine::Color colorTo);
  static void ChangeParticleColor(engine::ParticleSystem& effect, const engine::Gradient& gradient);
  // Moves the effect's transform to `position` (world), then plays it.
  static void PlayParticleAtPosition(engine::ParticleSystem& effect, engine::Vec3 position);

  // Deactivates list[0] .. list[count - 1] in order. A count beyond the list deactivates the
  // whole list and logs an error naming the first missing index.
  static void DisableObjects(const std::vector<engine::Ref<engine::GameObject>>& list, int count);

  // Each replaces one part of the transform and keeps the others.
  static void ResetGlobalPosition(engine::Transform& t);
  static void SetGlobalPosX(engine::Transform& t, float x);
  static void SetGlobalPosY(engine::Transform& t, float y);
  static void SetGlobalPosZ(engine::Transform& t, float z);
  static void ResetLocalPosition(engine::Transform& t);
  static void SetLocalPosX(engine::Transform& t, float x);
  static void SetLocalPosY(engine::Transform& t, float y);
  static void SetLocalPosZ(engine::Transform& t, float z);
  static void ResetScale(engine::Transform& t);
  static void SetLocalScaleX(engine::Transform& t, float x);
  static void SetLocalScaleY(engine::Transform& t, float y);
  static void SetLocalScaleZ(engine::Transform& t, float z);

 private:
  static uint64_t FreshSeed();
};

template <class T>
void Extension::Shuffle(std::vector<T>& list) {
  if (list.size() < 2) return;
  engine::Random random(FreshSeed());
  int n = static_cast<int>(list.size());
  while (n > 1) {
    const int k = random.Range(0, n);
    --n;
    using std::swap;
    swap(list[k], list[n]);
  }
}

}  // namespace game
