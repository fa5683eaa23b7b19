// SettingUIScript: the settings panel. The gear slides it open and closed; the sound button
// mutes or unmutes every audio source found at start, the vibration button switches the haptic
// pulses. Both switches are stored ("Audio", "Vibration") and applied again at the next start.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"

namespace game {

class SettingUIScript : public engine::Component {
 public:
  bool settingsOnOff = false;  // the panel is open
  // Every active audio source of the scene, found before the first frame.
  std::vector<engine::Ref<engine::AudioSource>> audioSource;
  engine::Ref<engine::Image> gearImage;       // turns as the panel opens and closes
  engine::Ref<engine::Image> audioImage;      // the sound button's icon, on the button's object
  engine::Ref<engine::Image> vibrationImage;  // the vibration button's icon
  // Optional pictures for each state of the two switches (both of a pair, or neither); the
  // colours say the state either way.
  engine::AssetRef<engine::Sprite> audioOnSprite, audioOffSprite;
  engine::AssetRef<engine::Sprite> vibrationOnSprite, vibrationOffSprite;

  // Writes the two keys' defaults where absent, then reads both.
  void Awake() override;
  // Collects the audio sources (or greys and locks the sound button without any), then applies
  // the stored states.
  void Start() override;

  // Icons white for on and grey for off; sources muted or not; the haptics flag.
  void audioVibrationStartState();
  // The panel's rect slides to y 424 (open, out-bounce) or 1050 (closed, linear) in 0.4 s
  // while the gear turns to 180 or 0 degrees.
  void OpenSettingToogle(engine::Image* image);
  // Inverts every source's mute flag and stores the result; `image` is the sound icon.
  void audioToogle(engine::Image* image);
  // Inverts the haptics flag and stores it; `image` is the vibration icon. The press's own
  // pulse comes after the switch, so it is not felt when vibration was just turned off.
  void vibrationToogle(engine::Image* image);
  void privacyPanel();

  FL_COMPONENT(SettingUIScript, engine::Component,
               FL_FIELDS(settingsOnOff, audioSource, gearImage, audioImage, vibrationImage,
                         audioOnSprite, audioOffSprite, vibrationOnSprite, vibrationOffSprite,
                         audioOnOff, vibrationOnOff),
               FL_OPS(audioVibrationStartState, OpenSettingToogle, audioToogle, vibrationToogle,
                      privacyPanel))

 private:
  bool audioOnOff = false;      // stored "Audio" == 1, read at creation only
  bool vibrationOnOff = false;  // stored "Vibration" == 1, read at creation only
};

}  // namespace game
