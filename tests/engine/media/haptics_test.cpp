// Haptic pulses: counted per kind, dropped while disabled, cue window for front ends.
#include "engine/media/haptics.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

TEST(HapticsTest, CountsDeliveredPulsesPerKindAndDropsWhileDisabled) {
  Engine e;
  Haptics& h = e.Get<Haptics>();
  h.Light();
  h.Light();
  h.Medium();
  h.SetEnabled(false);
  h.Selection();  // the switch-off press: not felt
  h.Light();
  h.SetEnabled(true);
  h.Selection();  // the switch-on press: felt at once
  const HapticsStats& s = h.stats();
  EXPECT_EQ(s.light, 2);
  EXPECT_EQ(s.medium, 1);
  EXPECT_EQ(s.selection, 1);
  EXPECT_EQ(s.dropped, 2);
  EXPECT_EQ(s.delivered, 4);
  EXPECT_EQ(s.lastPulse, HapticPulse::Selection);

  std::vector<std::pair<std::string, double>> report;
  h.ReportStats(report);
  EXPECT_EQ(report, (std::vector<std::pair<std::string, double>>{{"haptics.enabled", 1},
                                                                 {"haptics.light", 2},
                                                                 {"haptics.medium", 1},
                                                                 {"haptics.selection", 1},
                                                                 {"haptics.dropped", 2}}));
}

TEST(HapticsTest, CueLastsBrieflyAfterDeliveredPulseOnly) {
  Engine e;
  Haptics& h = e.Get<Haptics>();
  e.Step();
  EXPECT_FALSE(h.cueActive());
  h.SetEnabled(false);
  h.Medium();
  EXPECT_FALSE(h.cueActive());  // a dropped pulse shows nothing
  h.SetEnabled(true);
  h.Medium();
  EXPECT_TRUE(h.cueActive());
  e.RunFor(0.2);
  EXPECT_FALSE(h.cueActive());
}

// The on-screen stand-in stays brief and rare: light pulses (several a second while carrying)
// never start it, and a medium or selection pulse starts it only 2 s after the last one began.
TEST(HapticsTest, CueStartsOnlyForRarePulsesAndNotAgainWithinItsGap) {
  Engine e;
  Haptics& h = e.Get<Haptics>();
  e.Step();
  struct Case {
    double at;  // engine time of the pulse
    HapticPulse kind;
    bool cue;  // whether it starts a cue
  };
  for (Case c : {Case{0.1, HapticPulse::Light, false}, Case{0.5, HapticPulse::Medium, true},
                 Case{0.9, HapticPulse::Medium, false}, Case{2.0, HapticPulse::Selection, false},
                 Case{2.6, HapticPulse::Selection, true}, Case{3.0, HapticPulse::Light, false},
                 Case{5.0, HapticPulse::Medium, true}}) {
    e.RunFor(c.at - e.time().frameTime);
    const double before = h.cueStartTime();
    h.Pulse(c.kind);
    EXPECT_EQ(h.cueStartTime() != before, c.cue) << "pulse at " << c.at;
    EXPECT_EQ(h.cueActive(), c.cue) << "pulse at " << c.at;
  }
}
