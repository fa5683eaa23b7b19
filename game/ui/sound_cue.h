// SoundCue: one feedback sound of the interface (a pickup, a payment tick, an unlock, ...),
// played on the few audio sources of its own object. The cues sit under the AudioManager's
// object, so the settings' sound switch mutes them as it mutes the click. Sounds only: a cue
// changes no rule, timing or stored value.
//
// Mixing: a repeat sooner than minInterval is dropped, and no more than kMaxSounding cue voices
// sound at once (the one that has played longest gives way), so with every cue clip peaking at
// most 1 / kMaxSounding the sum of the cues never clips.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace game {

enum class FeedbackSound { Pickup, Payment, Unlock, Upgrade, ChargeTap, Cut, Weld };
FL_ENUM(FeedbackSound, Pickup, Payment, Unlock, Upgrade, ChargeTap, Cut, Weld)

class SoundCue : public engine::Component {
 public:
  static constexpr int kMaxSounding = 4;
  static constexpr float kMaxPeak = 1.0f / kMaxSounding;

  FeedbackSound kind = FeedbackSound::Pickup;
  float minInterval = 0.05f;  // seconds of engine time between two starts of this cue

  // Plays the cue of `kind` under the shared AudioManager; nothing without one or without it.
  static void Play(FeedbackSound kind);
  // Plays this cue now (unless it played less than minInterval ago).
  void PlayCue();

  std::string Validate() const override;

  FL_COMPONENT(SoundCue, engine::Component, FL_FIELDS(kind, minInterval), FL_OPS(PlayCue))

 private:
  double lastStart_ = -1e9;
};

}  // namespace game
