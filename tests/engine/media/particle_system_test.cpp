// ParticleSystem emission, stop and cycle rules, and repeatable simulation.
#include "engine/media/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Rate and burst default to 0, so a test gets particles only from what it sets. The lifetime of 10
// s outlasts every run here, so no particle dies unless a test shortens it.
struct Setup {
  bool playOnAwake = false;
  bool looping = true;
  float duration = 5;
  float rate = 0;
  int burst = 0;
  float lifetime = 10;
};

// Configured while inactive, so OnEnable sees the fields.
ParticleSystem& MakeSystem(Engine& e, const Setup& s) {
  GameObject& o = e.CreateObject("fx");
  o.SetActive(false);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.playOnAwake = s.playOnAwake;
  ps.looping = s.looping;
  ps.duration = s.duration;
  ps.rateOverTime = s.rate;
  ps.burstCount = s.burst;
  ps.startLifetime = s.lifetime;
  o.SetActive(true);
  return ps;
}
}  // namespace

TEST(ParticleSystemTest, BurstOnPlayAndPlayWhilePlayingCarriesOn) {
  Engine e;
  ParticleSystem& ps = MakeSystem(e, {.burst = 5});
  e.Step();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particles().size(), 0u);
  ps.Play();
  e.Step();
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particles().size(), 5u);
  // A restart would emit the burst again and leave 10 particles instead of 5.
  ps.Play();
  e.Step();
  EXPECT_EQ(ps.particles().size(), 5u);
}

TEST(ParticleSystemTest, StopEndsEmissionButParticlesLiveOut) {
  Engine e;
  ParticleSystem& ps = MakeSystem(e, {.playOnAwake = true, .rate = 60, .lifetime = 0.5f});
  // At 60 frames a second, 0.25 s is about 15 frames with one particle each, and none reaches its
  // 0.5 s lifetime before the count is taken.
  e.RunFor(0.25);
  size_t out = ps.particles().size();
  EXPECT_GT(out, 10u);
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  e.Step();
  EXPECT_LE(ps.particles().size(), out);
  EXPECT_TRUE(ps.isAlive());
  // Half a second is a full lifetime, so even the particle emitted last before Stop is gone
  // afterwards.
  e.RunFor(0.5);
  EXPECT_FALSE(ps.isAlive());
  ps.Play();  // a stopped system starts a fresh cycle
  EXPECT_TRUE(ps.isPlaying());
}

TEST(ParticleSystemTest, SteadyRateEmitsWholeParticlesOverTime) {
  Engine e;
  ParticleSystem& ps = MakeSystem(e, {.playOnAwake = true, .rate = 30});
  e.RunFor(1.0);  // 60 frames, the first one without an Update (Start runs in it)
  // 30 a second over 59 of 60 frames is 29.5, so 29 and 30 both pass.
  EXPECT_NEAR(static_cast<double>(ps.particles().size()), 30.0 * 59 / 60, 1.0);
}

TEST(ParticleSystemTest, CycleEndStopsOrRepeatsTheBurst) {
  struct Case {
    bool looping;
    bool playingAfter;
    size_t particlesAfter;
  } cases[] = {{false, false, 3}, {true, true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.looping);
    Engine e;
    ParticleSystem& ps =
        MakeSystem(e, {.playOnAwake = true, .looping = c.looping, .duration = 0.5f, .burst = 3});
    // 0.6 s crosses the 0.5 s cycle end once: the looping system bursts again for 3 + 3 = 6, the
    // other stays at 3. The first burst is still alive in both cases.
    e.RunFor(0.6);
    EXPECT_EQ(ps.isPlaying(), c.playingAfter);
    EXPECT_EQ(ps.particles().size(), c.particlesAfter);
  }
}

TEST(ParticleSystemTest, DeactivationClearsAndActivationReplays) {
  Engine e;
  ParticleSystem& ps = MakeSystem(e, {.playOnAwake = true, .burst = 4});
  e.RunFor(0.1);
  ASSERT_EQ(ps.particles().size(), 4u);
  ps.gameObject().SetActive(false);
  EXPECT_FALSE(ps.isAlive());
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  e.Step();
  // Four, not eight: the replay emits its own burst and nothing from before the deactivation
  // returns.
  EXPECT_EQ(ps.particles().size(), 4u);
}

TEST(ParticleSystemTest, SameSceneGivesSameParticles) {
  // Each run has its own engine, and the lambda returns the particles by value because the system
  // dies with that engine.
  auto run = [] {
    Engine e;
    ParticleSystem& ps = MakeSystem(e, {.playOnAwake = true, .rate = 50, .burst = 10});
    ps.startColor = ParticleColor::TwoColors({1, 0, 0, 1}, {0, 0, 1, 1});
    ps.gravityModifier = 1;
    e.RunFor(0.5);
    return ps.particles();
  };
  std::vector<Particle> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  bool spread = false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared exactly, without a tolerance: a repeated run has to give the very same values.
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].color, b[i].color);
    spread |= a[i].color != a[0].color;
  }
  EXPECT_TRUE(spread);  // two-colour mode gives each particle its own blend
}

// A destroyed system's room serves a later one that grows, which keeps the particles it had.
TEST(ParticleSystemTest, GrowingIntoADestroyedSystemsRoomKeepsTheParticlesOut) {
  Engine e;
  ParticleSystem& small = MakeSystem(e, {.playOnAwake = true, .burst = 5});
  e.Step();
  ParticleSystem& big = MakeSystem(e, {.playOnAwake = true, .burst = 950});
  e.Step();
  e.Destroy(big.gameObject());
  e.Step();
  // The sizes make the reuse possible: 5 + 900 = 905 particles fit in the room of the destroyed
  // system's 950. Stop is needed before Play, since Play on a playing system would not emit the
  // new burst.
  small.burstCount = 900;
  small.Stop();
  small.Play();
  e.Step();
  ASSERT_EQ(small.particles().size(), 905u);
  size_t older = 0;
  // Particles emitted in this step still have age 0, so a positive age marks the five that were
  // there before the growth.
  for (const Particle& p : small.particles()) older += p.age > 0;
  EXPECT_EQ(older, 5u);
}
