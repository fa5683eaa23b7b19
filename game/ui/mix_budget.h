// MixBudget: keeps the peak of the whole mix under `ceiling` with no limiter on the output. Every
// sound of the interface (cues, the click, the ambience) sits under the AudioManager's object;
// the music is the one bed that gives way: its volume is what the others leave of the room,
// lowered at once when a sound starts and coming back over `release` seconds. A sound changes
// no rule, timing or stored value (docs/audio.md, "The mix").
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class MixBudget : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> music;  // the bed that gives way
  float musicVolume = 1;                   // its volume while nothing else needs the room
  float ceiling = 0.88f;                   // the mix's peak stays under this (1 = full scale)
  float release = 0.4f;                    // seconds from silence back to musicVolume

  // The music of the shared AudioManager's budget gives way to what sounds now; called when a
  // sound starts so that the two never sum over the ceiling, even for one frame.
  static void GiveWay();

  void Start() override;
  void LateUpdate() override;
  std::string Validate() const override;

  FL_COMPONENT(MixBudget, engine::Component, FL_FIELDS(music, musicVolume, ceiling, release),
               FL_OPS())

 private:
  // The music's volume that fits beside everything else sounding now.
  float Room() const;
  void Apply(float volume);
  float level_ = 0;
};

}  // namespace game
