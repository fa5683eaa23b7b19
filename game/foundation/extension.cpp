// Extension: the short number format and the small helpers.
#include "game/foundation/extension.h"

#include <climits>
#include <random>

#include "engine/core/log.h"
#include "game/foundation/float_text.h"

namespace game {
namespace {

// Formats prices as short text and gathers small stateless helpers for transforms, particles and
// object lists. FormatNumber picks a NumberPattern by the size of the float, then scales and
// rounds decimal digits from float_text instead of doing float arithmetic. FreshSeed serves the
// Shuffle template in the header. The remaining helpers act directly on the objects passed in.
struct NumberPattern {
  int thousands;  // commas before the point: the value is divided by 1000 that many times
  int decimals;   // "#" after the point
  const char* suffix;
};

// Strict comparisons: exactly 1000000000 still takes the M pattern.
NumberPattern PatternFor(float num) {
  if (num > 1000000000.0f || num < -1000000000.0f) return {3, 4, "B"};  // "0,,,.####B"
  if (num > 999999.0f || num < -999999.0f) return {2, 3, "M"};          // "0,,.###M"
  if (num > 999.0f || num < -999.0f) return {1, 2, "K"};                // "0,.##K"
  return {0, 2, ""};                                                    // "0.##"
}

}  // namespace

std::string Extension::FormatNumber(float num) {
  // Non-finite values have no digits, so without this exit infinity would read as 0B.
  if (std::string word = float_text::NonFiniteText(num); !word.empty()) return word;
  // The size before rounding decides the suffix: 999.5 is above 999, takes K and rounds from
  // 0.9995 to 1K.
  const NumberPattern pattern = PatternFor(num);
  float_text::DecimalDigits digits = float_text::ToDigits(num, 7);
  // Moving the point three places divides by 1000 exactly. 1045 has digits 1045 with the point
  // after four; moved to after one it is 1.045, and two decimals give 1.05K.
  digits.pointPos -= 3 * pattern.thousands;
  return float_text::FixedText(float_text::RoundToDecimals(digits, pattern.decimals)) +
         pattern.suffix;
}

float Extension::Remap(float value, float currentMin, float currentMax, float newMin,
                       float newMax) {
  // A value outside the current range lands outside the new one: 15 from 0..10 to 0..100 gives
  // 150.
  return (value - currentMin) / (currentMax - currentMin) * (newMax - newMin) + newMin;
}

int Extension::Fibonacci(int n) {
  // Both base cases are needed, since each call steps down by one and by two. Work grows
  // exponentially with n, and 46 is the largest n whose result fits a 32-bit int.
  if (n == 0 || n == 1) return n;
  return Fibonacci(n - 1) + Fibonacci(n - 2);
}

uint64_t Extension::FreshSeed() {
  // Takes a draw from the engine's own generator, so adding or removing a shuffle shifts later
  // draws in a seeded run.
  if (engine::Engine* e = engine::Engine::Current())
    return static_cast<uint64_t>(e->random().Range(0, INT_MAX));
  // With no current engine the seed comes from the system, and the order is not meant to repeat.
  return std::random_device{}();
}

void Extension::DestroyChildren(engine::Transform& transform) {
  for (int i = transform.childCount() - 1; i >= 0; --i)
    transform.engine().Destroy(transform.GetChild(i)->gameObject());
}

void Extension::DestroyChildrenImmediate(engine::Transform& transform) {
  // Counting down means that a child removed at once does not shift the indices still to be
  // visited.
  for (int i = transform.childCount() - 1; i >= 0; --i)
    transform.engine().DestroyImmediate(transform.GetChild(i)->gameObject());
}

void Extension::ChangeParticleColor(engine::ParticleSystem& effect, engine::Color color) {
  effect.startColor = engine::ParticleColor::Constant(color);
}

void Extension::ChangeParticleColor(engine::ParticleSystem& effect, engine::Color colorFrom,
                                    engine::Color colorTo) {
  effect.startColor = engine::ParticleColor::Of(engine::Gradient::TwoKeys(colorFrom, colorTo));
}

void Extension::ChangeParticleColor(engine::ParticleSystem& effect,
                                    const engine::Gradient& gradient) {
  effect.startColor = engine::ParticleColor::Of(gradient);
}

void Extension::PlayParticleAtPosition(engine::ParticleSystem& effect, engine::Vec3 position) {
  // The move comes first so that the effect starts playing at the new place.
  effect.transform().SetPosition(position);
  effect.Play();
}

void Extension::DisableObjects(const std::vector<engine::Ref<engine::GameObject>>& list,
                               int count) {
  for (int i = 0; i < count; ++i) {
    // Checked inside the loop so that the objects present are handled before the error, which is
    // logged once. A count of zero or less does nothing.
    if (i >= static_cast<int>(list.size())) {
      engine::Log::Error(engine::Str("DisableObjects: index ", i, " is outside the list of ",
                                     list.size(), " objects; the ones before it were deactivated"));
      return;
    }
    // Empty references are skipped without an error.
    if (engine::GameObject* object = list[i].get()) object->SetActive(false);
  }
}

void Extension::ResetGlobalPosition(engine::Transform& t) {
  t.SetPosition({0, 0, 0});
}

void Extension::SetGlobalPosX(engine::Transform& t, float x) {
  // The other two parts are read back in world space, so under a rotated parent several local
  // parts may change.
  engine::Vec3 p = t.position();
  t.SetPosition({x, p.y, p.z});
}

void Extension::SetGlobalPosY(engine::Transform& t, float y) {
  engine::Vec3 p = t.position();
  t.SetPosition({p.x, y, p.z});
}

void Extension::SetGlobalPosZ(engine::Transform& t, float z) {
  engine::Vec3 p = t.position();
  t.SetPosition({p.x, p.y, z});
}

void Extension::ResetLocalPosition(engine::Transform& t) {
  t.SetLocalPosition({0, 0, 0});
}

void Extension::SetLocalPosX(engine::Transform& t, float x) {
  engine::Vec3 p = t.localPosition();
  t.SetLocalPosition({x, p.y, p.z});
}

void Extension::SetLocalPosY(engine::Transform& t, float y) {
  engine::Vec3 p = t.localPosition();
  t.SetLocalPosition({p.x, y, p.z});
}

void Extension::SetLocalPosZ(engine::Transform& t, float z) {
  engine::Vec3 p = t.localPosition();
  t.SetLocalPosition({p.x, p.y, z});
}

void Extension::ResetScale(engine::Transform& t) {
  t.SetLocalScale({1, 1, 1});
}

void Extension::SetLocalScaleX(engine::Transform& t, float x) {
  // Scale is read and written in local space, so a parent's scale still applies on top.
  engine::Vec3 s = t.localScale();
  t.SetLocalScale({x, s.y, s.z});
}

void Extension::SetLocalScaleY(engine::Transform& t, float y) {
  engine::Vec3 s = t.localScale();
  t.SetLocalScale({s.x, y, s.z});
}

void Extension::SetLocalScaleZ(engine::Transform& t, float z) {
  engine::Vec3 s = t.localScale();
  t.SetLocalScale({s.x, s.y, z});
}

}  // namespace game
