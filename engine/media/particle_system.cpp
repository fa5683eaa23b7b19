// ParticleSystem simulation: age and move, then emit, so a particle born this frame is drawn
// at the emitter before it first moves.
#include "engine/media/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/spare_lists.h"
#include "engine/media/asset_checks.h"

namespace engine {

// Runs a particle emitter on the CPU, one Simulate step per Update. Each step ages and moves the
// live particles, drops the expired ones, then, while playing, emits a due burst and the steady
// share and advances the cycle clock. Play sets up the cycle state that Simulate consumes, and
// Emit turns a count into particles using the transform, the settings and the seeded random
// source. Stopping ends emission only, so live particles keep moving on later steps.
FL_REGISTER_COMPONENT(ParticleSystem)

ParticleColor ParticleColor::Constant(Color c) {
  ParticleColor p;
  p.color = c;
  return p;
}

ParticleColor ParticleColor::TwoColors(Color a, Color b) {
  ParticleColor p;
  p.mode = ParticleColorMode::TwoColors;
  p.colorMin = a;
  p.colorMax = b;
  return p;
}

ParticleColor ParticleColor::Of(Gradient g) {
  ParticleColor p;
  p.mode = ParticleColorMode::Gradient;
  p.gradient = std::move(g);
  return p;
}

// Only TwoColors uses random01 and only Gradient uses cycleFraction. With random01 at 0.25, a
// channel running from 0.2 to 0.6 gives 0.3.
Color ParticleColor::Evaluate(float cycleFraction, float random01) const {
  switch (mode) {
    case ParticleColorMode::Constant:
      return color;
    case ParticleColorMode::TwoColors: {
      auto mix = [random01](float a, float b) { return a + (b - a) * random01; };
      return {mix(colorMin.r, colorMax.r), mix(colorMin.g, colorMax.g), mix(colorMin.b, colorMax.b),
              mix(colorMin.a, colorMax.a)};
    }
    case ParticleColorMode::Gradient:
      return gradient.Evaluate(cycleFraction);
  }
  return color;
}

// The room of the particles goes to the next system's first emission.
ParticleSystem::~ParticleSystem() {
  SpareLists<Particle>::Keep(std::move(particles_));
}

// The cast through uint32_t keeps a negative randomSeed from being sign-extended to 64 bits. A
// randomSeed of 0 makes the product 0, leaving the creation index alone as the seed.
void ParticleSystem::Awake() {
  // Copies of one template get different but repeatable sparks.
  random_.Seed(static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)) * 0x9E3779B97F4A7C15ull ^
               creationIndex());
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

// Clearing playing_ matters for the next OnEnable: Play returns early while it is set, so the
// cycle would not restart.
void ParticleSystem::OnDisable() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Update() {
  Simulate(engine().time().deltaTime);
}

// Resets the cycle and the owed fraction but keeps particles still alive from an earlier run; they
// count towards maxParticles.
void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  burstDue_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN also becomes 0. A zero step still sends out a due burst.
  if (!(dt > 0)) dt = 0;
  MoveParticles(dt);
  if (!playing_) return;
  if (burstDue_) {
    burstDue_ = false;
    Emit(burstCount);
  }
  // Carries the fraction between frames so low rates still emit: 10 per second at 0.016 s adds
  // 0.16 a frame, so the seventh frame reaches 1.12, emits one and keeps 0.12.
  emitCarry_ += std::max(rateOverTime, 0.0f) * dt;
  int steady = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(steady);
  Emit(steady);
  cycleTime_ += dt;
  if (duration > 0 && cycleTime_ < duration) return;
  if (!looping) {
    playing_ = false;
    return;
  }
  // Keeps the overshoot so cycles don't drift: 5.02 s into a 5 s cycle becomes 0.02 s.
  cycleTime_ = duration > 0 ? std::fmod(cycleTime_, duration) : 0.0f;
  burstDue_ = true;  // the next cycle's burst goes out in the next frame
}

void ParticleSystem::MoveParticles(float dt) {
  const Vec3 gravity{0, -9.81f * gravityModifier, 0};
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so the move already includes this step's gravity.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

// Room for as many particles as the settings keep alive at once (a burst plus a lifetime of the
// steady rate), taken in one step on the first emission instead of growing through it.
void ParticleSystem::ReserveRoom(size_t needed) {
  if (particles_.capacity() >= needed) return;
  const float steady = std::max(rateOverTime, 0.0f) * std::max(startLifetime, 0.0f);
  // With a burst of 20, a rate of 10 and a lifetime of 1 s this gives 20 + 10 + 1 = 31, capped at
  // maxParticles. The caller's needed count wins if it is larger.
  const double expected =
      std::min<double>(maxParticles, std::max(burstCount, 0) + std::ceil(steady) + 1);
  SpareLists<Particle>::Reserve(particles_,
                                std::max(needed, static_cast<size_t>(std::max(expected, 0.0))));
}

void ParticleSystem::Emit(int count) {
  // The difference turns negative if maxParticles is lowered below the live count; the next line
  // then emits nothing. Particles cut off here are not made up later.
  count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
  if (count <= 0) return;
  ReserveRoom(particles_.size() + static_cast<size_t>(count));
  const Vec3 origin = transform().position();
  const Quat rotation = transform().rotation();
  const float spread = std::clamp(coneAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
  const float fraction = duration > 0 ? std::clamp(cycleTime_ / duration, 0.0f, 1.0f) : 0.0f;
  for (int i = 0; i < count; ++i) {
    // Uniform over the cap's solid angle: cos(theta) uniform in [cos(spread), 1].
    float cosTheta = 1.0f - random_.value() * (1.0f - std::cos(spread));
    // Rounding could push the difference just below 0, and the square root would then be NaN. A
    // coneAngle of 0 gives cosTheta 1 and sinTheta 0, so every particle leaves along the object's
    // +Y.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = random_.value() * 2.0f * std::numbers::pi_v<float>;
    Vec3 direction = rotation * Vec3(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    Particle p;
    p.position = origin;
    p.velocity = direction * startSpeed;
    // The random draw happens in every colour mode, so switching modes does not alter the
    // directions of later particles.
    p.color = startColor.Evaluate(fraction, random_.value());
    p.size = startSize;
    p.lifetime = startLifetime;
    particles_.push_back(p);
  }
}

std::string ParticleSystem::Validate() const {
  auto finite = [](float v) { return std::isfinite(v); };
  if (!(finite(duration) && duration > 0)) return "duration must be positive";
  if (!(finite(startLifetime) && startLifetime > 0)) return "startLifetime must be positive";
  if (!(finite(startSpeed) && finite(startSize) && startSize >= 0))
    return "startSpeed and startSize must be finite, size >= 0";
  if (!(finite(rateOverTime) && rateOverTime >= 0)) return "rateOverTime must be >= 0";
  if (burstCount < 0 || maxParticles < 0) return "burstCount and maxParticles must be >= 0";
  if (!finite(coneAngle) || !finite(gravityModifier))
    return "coneAngle and gravityModifier must be finite";
  // All three colours, and the gradient after them, are checked whatever the mode, so a bad value
  // in an unused one still fails.
  for (const Color* c : {&startColor.color, &startColor.colorMin, &startColor.colorMax})
    if (std::string bad = CheckColor("startColor", *c); !bad.empty()) return bad;
  return startColor.gradient.Check();
}

}  // namespace engine
