// SettingUIScript: start-up from the stored switches and the four button operations.
#include "game/ui/setting_ui_script.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/haptics.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "game/foundation/progress_keys.h"
#include "game/ui/audio_manager.h"

namespace game {
namespace {

// Both colours keep alpha at 1, so a switched-off icon darkens but never turns see-through.
constexpr engine::Color kOnColour{1, 1, 1, 1};
constexpr engine::Color kOffColour{0.5f, 0.5f, 0.5f, 1};
// The panel's anchored places and the gear's turn (degrees about Z) when open and closed.
constexpr engine::Vec2 kPanelOpen{0, 424};
// The closed place lies 626 units above the open one (1050 - 424).
constexpr engine::Vec2 kPanelClosed{0, 1050};
constexpr engine::Vec3 kGearOpen{0, 0, 180};
constexpr engine::Vec3 kGearClosed{0, 0, 0};
// Panel and gear share this time, so both come to rest together.
constexpr float kSlideTime = 0.4f;

engine::Color SwitchColour(bool on) {
  return on ? kOnColour : kOffColour;
}

// The switch's colour, and its on or off picture where the scene gives both.
void ShowSwitch(engine::Image& icon, bool on, const engine::AssetRef<engine::Sprite>& onSprite,
                const engine::AssetRef<engine::Sprite>& offSprite) {
  icon.color = SwitchColour(on);
  // With only one picture of a pair set, the sprite stays as it is and the colour alone tells the
  // state, so a press never swaps in an empty picture.
  if (onSprite && offSprite) icon.sprite = on ? onSprite : offSprite;
}

// Without an AudioManager the press is silent, but the button still does its work.
void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(AudioClipType::Click);
}

}  // namespace

// The defaults go in before the reads, so a first run finds both keys. Any stored value other than
// 1 counts as off. The flags are only read here; Start applies them.
void SettingUIScript::Awake() {
  engine::PrefStore& prefs = engine().prefs();
  keys::WriteSettingsDefaults(prefs);
  audioOnOff = keys::Get(prefs, keys::kAudio) == 1;
  vibrationOnOff = keys::Get(prefs, keys::kVibration) == 1;
}

void SettingUIScript::Start() {
  std::vector<engine::AudioSource*> sources = engine().FindObjectsOfType<engine::AudioSource>();
  if (!sources.empty()) {
    // The raw pointers become Refs, so later loops can skip a source that has since been
    // destroyed.
    audioSource.assign(sources.begin(), sources.end());
  } else if (engine::Image* icon = audioImage.get()) {
    icon->color = kOffColour;
    if (auto* button = icon->GetComponent<engine::Button>()) button->interactable = false;
  }
  audioVibrationStartState();
}

// Works from the flags that Awake read. The two toggle operations change the store and the live
// state but not these flags, so a later call brings back the state at load.
void SettingUIScript::audioVibrationStartState() {
  // Without any source the sound button stays grey and locked, whatever the stored switch says.
  if (!audioSource.empty()) {
    if (engine::Image* icon = audioImage.get())
      ShowSwitch(*icon, audioOnOff, audioOnSprite, audioOffSprite);
    for (const engine::Ref<engine::AudioSource>& source : audioSource)
      if (source) source->mute = !audioOnOff;
  }
  if (engine::Image* icon = vibrationImage.get())
    ShowSwitch(*icon, vibrationOnOff, vibrationOnSprite, vibrationOffSprite);
  engine().Get<engine::Haptics>().SetEnabled(vibrationOnOff);
}

// The flag flips at once, not when the slide ends, so a press during the slide already counts as
// the opposite request. A null image, or one without a RectTransform, skips the slide only: the
// flag still flips and the gear still turns.
void SettingUIScript::OpenSettingToogle(engine::Image* image) {
  PlayClick();
  const bool wasOpen = settingsOnOff;
  settingsOnOff = !settingsOnOff;
  if (engine::RectTransform* rect = image ? image->GetComponent<engine::RectTransform>() : nullptr)
    engine::tween::AnchorPos(*rect, wasOpen ? kPanelClosed : kPanelOpen, kSlideTime)
        .SetEase(wasOpen ? engine::Ease::Linear : engine::Ease::OutBounce);
  // Through the Euler angles: a half turn to 180 has no shortest way to take.
  if (engine::Image* gear = gearImage.get())
    engine::tween::Rotate(gear->transform(), wasOpen ? kGearClosed : kGearOpen, kSlideTime,
                          engine::RotateMode::Euler)
        .SetEase(engine::Ease::Linear);
  engine().Get<engine::Haptics>().Selection();
}

// The icon follows the first source, while each source inverts its own flag and the last live one
// decides the stored value. These agree as long as all sources share one mute state, which the
// start-up gives them. Example: all muted, so the icon shows on, every source is unmuted and 1 is
// stored. Without a live source nothing is stored.
void SettingUIScript::audioToogle(engine::Image* image) {
  PlayClick();
  const engine::AudioSource* first = audioSource.empty() ? nullptr : audioSource[0].get();
  if (image && first)
    ShowSwitch(*image, first->mute, audioOnSprite, audioOffSprite);  // about to be unmuted
  for (const engine::Ref<engine::AudioSource>& ref : audioSource) {
    engine::AudioSource* source = ref.get();
    if (!source) continue;
    const bool wasMuted = source->mute;
    source->mute = !wasMuted;
    keys::Set(engine().prefs(), keys::kAudio, wasMuted ? 1 : 0);
  }
  engine().Get<engine::Haptics>().Selection();
}

void SettingUIScript::vibrationToogle(engine::Image* image) {
  PlayClick();
  engine::Haptics& haptics = engine().Get<engine::Haptics>();
  haptics.SetEnabled(!haptics.enabled());
  // The flag is read back after the change, so the icon and the stored value both show what the
  // haptics service now reports.
  if (image) ShowSwitch(*image, haptics.enabled(), vibrationOnSprite, vibrationOffSprite);
  keys::Set(engine().prefs(), keys::kVibration, haptics.enabled() ? 1 : 0);
  haptics.Selection();
}

void SettingUIScript::privacyPanel() {
  PlayClick();
}

FL_REGISTER_COMPONENT(SettingUIScript)

}  // namespace game
