// Haptics: the engine's vibration facility. Game code fires pulses without looking at the flag;
// while `enabled` is false pulses are dropped (counted as dropped, never delivered). The engine
// only counts: a front end turns delivered pulses into what its device offers (the window
// flashes a cue while cueActive(), for the few pulses that start one).
//
//   engine.Get<engine::Haptics>().Light();
//   engine.Get<engine::Haptics>().stats().light;  // delivered light pulses so far
#pragma once

#include <cstdint>

#include "engine/core/reflection.h"
#include "engine/core/service.h"

namespace engine {

enum class HapticPulse { None, Light, Medium, Selection };
FL_ENUM(HapticPulse, None, Light, Medium, Selection)

// Counts since the engine started (a scene reload keeps them). Reflected so that the state dump
// can print it like any record.
struct HapticsStats {
  int light = 0;  // delivered pulses per kind
  int medium = 0;
  int selection = 0;
  int dropped = 0;    // pulses fired while disabled
  int delivered = 0;  // light + medium + selection: a front end plays one pulse per increase
  HapticPulse lastPulse = HapticPulse::None;
  double lastPulseTime = -1;  // engine time of the last delivered pulse, seconds; -1: none yet
  FL_RECORD(HapticsStats,
            FL_FIELDS(light, medium, selection, dropped, delivered, lastPulse, lastPulseTime))
};

class Haptics final : public Service {
 public:
  explicit Haptics(Engine& engine) : Service(engine) {}

  void Light() { Pulse(HapticPulse::Light); }
  void Medium() { Pulse(HapticPulse::Medium); }
  void Selection() { Pulse(HapticPulse::Selection); }
  void Pulse(HapticPulse kind);

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

  const HapticsStats& stats() const { return stats_; }
  // A front end's on-screen stand-in for a pulse: true for kCueSeconds after a cue began. A cue
  // begins with a delivered medium or selection pulse (the light ones come several a second
  // while carrying) at least kCueGapSeconds after the last cue began, so it stays brief and rare.
  bool cueActive() const;
  double cueStartTime() const { return cueStart_; }  // engine time; -1 before the first cue
  static constexpr double kCueSeconds = 0.12;
  static constexpr double kCueGapSeconds = 2;

  // haptics.light / .medium / .selection / .dropped / .enabled for the state dump.
  void ReportStats(std::vector<std::pair<std::string, double>>& out) const override;

 private:
  bool enabled_ = true;
  HapticsStats stats_;
  double cueStart_ = -1;
};

}  // namespace engine
