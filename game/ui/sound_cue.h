// SoundCue: one feedback sound of the interface (a pickup, a payment tick, an unlock, ...),
// played on the few audio sources of its own object. The cues sit under the AudioManager's
// object, so the settings' sound switch mutes them as it mutes the click. Sounds only: a cue
// changes no rule, timing or stored value.
//
// Mixing: a repeat sooner than minInterval is dropped, and no more than kMaxSounding cue voices
// sound at once (the one that has played longest gives way), each clip peaking at most kMaxPeak,
// so the cues together take at most kMaxSounding * kMaxPeak of the mix's room; the music gives
// way to them (MixBudget), which keeps the whole mix under its ceiling.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace game {

// Start: the first tap on the start screen. ResourcePickup: an item leaves a resource area for
// the worker. Stack: it lands on his column. Unload: an item lands on a pile. Footstep: a stride.
enum class FeedbackSound {
  Pickup,
  Payment,
  Unlock,
  Upgrade,
  ChargeTap,
  Cut,
  Weld,
  Start,
  ResourcePickup,
  Stack,
  Unload,
  Footstep
};
FL_ENUM(FeedbackSound, Pickup, Payment, Unlock, Upgrade, ChargeTap, Cut, Weld, Start,
        ResourcePickup, Stack, Unload, Footstep)

class SoundCue : public engine::Component {
 public:
  static constexpr int kMaxSounding = 3;
  static constexpr float kMaxPeak = 0.22f;

  FeedbackSound kind = FeedbackSound::Pickup;
  float minInterval = 0.05f;  // seconds of engine time between two starts of this cue

  // Plays the cue of `kind` under the shared AudioManager at `pitch` (a playback rate: 1 as
  // made, 2 an octave up); nothing without a manager or without such a cue.
  static void Play(FeedbackSound kind, float pitch = 1);
  // Plays this cue now (unless it played less than minInterval ago).
  void PlayCue() { PlayCueAt(1); }
  void PlayCueAt(float pitch);

  std::string Validate() const override;

  FL_COMPONENT(SoundCue, engine::Component, FL_FIELDS(kind, minInterval), FL_OPS(PlayCue))

 private:
  double lastStart_ = -1e9;
};

}  // namespace game
