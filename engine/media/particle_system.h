// ParticleSystem: emits simple point particles (a burst at each cycle start plus a steady
// rate) into world space and moves them each frame in its Update (stage 4), deterministically:
// its random source is seeded from `randomSeed` and its creation index, never from the game's.
// The renderer draws particles(); game code only plays, stops and recolours.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/media/gradient.h"

namespace engine {

enum class ParticleColorMode { Constant, TwoColors, Gradient };
FL_ENUM(ParticleColorMode, Constant, TwoColors, Gradient)

// The colour a particle is born with.
struct ParticleColor {
  ParticleColorMode mode = ParticleColorMode::Constant;
  Color color;               // Constant
  Color colorMin, colorMax;  // TwoColors: a random blend of the two per particle
  Gradient gradient;         // Gradient: sampled at the emission's place in the cycle

  static ParticleColor Constant(Color c);
  static ParticleColor TwoColors(Color a, Color b);
  static ParticleColor Of(Gradient g);
  // cycleFraction: 0..1 through the current cycle; random01: this particle's draw in 0..1.
  Color Evaluate(float cycleFraction, float random01) const;

  FL_RECORD(ParticleColor, FL_FIELDS(mode, color, colorMin, colorMax, gradient))
};

struct Particle {
  Vec3 position;  // world space
  Vec3 velocity;  // m/s
  Color color;
  float size = 0;      // diameter, metres
  float age = 0;       // seconds since birth
  float lifetime = 0;  // seconds
};

class ParticleSystem final : public Component {
 public:
  bool playOnAwake = true;  // plays each time the object becomes active
  bool looping = true;
  float duration = 5;       // seconds per cycle; a non-looping system stops emitting after one
  float startLifetime = 1;  // seconds
  float startSpeed = 2;     // m/s along the emission direction
  float startSize = 0.1f;   // metres
  ParticleColor startColor;
  float rateOverTime = 10;    // particles per second while emitting
  int burstCount = 0;         // particles at the start of every cycle
  float coneAngle = 25;       // degrees from the object's +Y that directions spread over
  float gravityModifier = 0;  // 1 = 9.81 m/s^2 downwards
  int maxParticles = 1000;
  int randomSeed = 0;

  // Starts emitting from the start of a cycle; a system already playing carries on unchanged.
  void Play();
  // Stops emitting; particles already out live their lifetime (Clear removes them).
  void Stop();
  void Clear();
  bool isPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Moves by `dt` seconds: ages and moves particles, then emits. Update calls it with deltaTime.
  void Simulate(float dt);

  ~ParticleSystem() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  std::string Validate() const override;

  FL_COMPONENT(ParticleSystem, Component,
               FL_FIELDS(playOnAwake, looping, duration, startLifetime, startSpeed, startSize,
                         startColor, rateOverTime, burstCount, coneAngle, gravityModifier,
                         maxParticles, randomSeed),
               FL_OPS(Play, Stop, Clear))

 private:
  void MoveParticles(float dt);
  void Emit(int count);
  void ReserveRoom(size_t needed);

  Random random_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool burstDue_ = false;
  float cycleTime_ = 0;  // seconds into the current cycle
  float emitCarry_ = 0;  // fraction of a particle owed by the steady rate
};

}  // namespace engine
