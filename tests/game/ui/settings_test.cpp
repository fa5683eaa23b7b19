// The settings panel on the screens fixture: the stored switches at a first start and after a
// restart, the sound and vibration buttons pressed through the real input, the gear's slide, the
// click; and a scene without any audio source.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/media/haptics.h"
#include "engine/ui/button.h"
#include "game/ui/audio_manager.h"
#include "game/ui/setting_ui_script.h"
#include "tests/game/ui/screens_scene.h"

namespace game::test {
namespace {

using engine::Ease;

constexpr const char* kPanel = "/Canvas/Settings/Panel";
constexpr const char* kGear = "/Canvas/Settings/Gear";
constexpr const char* kSound = "/Canvas/Settings/Panel/Sound";
constexpr const char* kVibration = "/Canvas/Settings/Panel/Vibration";
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

class SettingsTest : public ScreensScene {
 protected:
  engine::Color Icon(const char* path) { return Component<engine::Image>(path).color; }
  std::string Picture(const char* path) { return Component<engine::Image>(path).sprite->name; }
  int Stored(const keys::IntKey& key) { return keys::Get(E().prefs(), key); }
  engine::Haptics& Haptics() { return E().Get<engine::Haptics>(); }
  bool AllMuted(bool muted) {
    for (auto* source : E().FindObjectsOfType<engine::AudioSource>())
      if (source->mute != muted) return false;
    return true;
  }
  // The panel slides in from off-screen first: its buttons are out of reach while closed.
  void OpenPanel() {
    Tap(kGear);
    RunFor(0.5);
  }
};

TEST_F(SettingsTest, FirstStartStoresBothSwitchesOnAndAppliesThem) {
  Launch();
  EXPECT_EQ(Stored(keys::kAudio), 1);
  EXPECT_EQ(Stored(keys::kVibration), 1);
  EXPECT_EQ(Icon(kSound), kWhite);
  EXPECT_EQ(Icon(kVibration), kWhite);
  EXPECT_TRUE(Haptics().enabled());
  EXPECT_TRUE(AllMuted(false));
  EXPECT_FALSE(Component<SettingUIScript>("/Canvas/Settings").audioSource.empty());
}

TEST_F(SettingsTest, SoundSwitchedOffStaysOffAfterARestartAndComesBackOn) {
  Launch();
  OpenPanel();
  Tap(kSound);
  EXPECT_EQ(Icon(kSound), kGrey);
  EXPECT_EQ(Picture(kSound), "SoundOffIcon");
  EXPECT_EQ(Stored(keys::kAudio), 0);
  EXPECT_TRUE(AllMuted(true));

  Launch();  // the same store, a new engine
  EXPECT_EQ(Stored(keys::kAudio), 0);
  EXPECT_TRUE(AllMuted(true));
  EXPECT_EQ(Icon(kSound), kGrey);
  EXPECT_EQ(Picture(kSound), "SoundOffIcon");

  OpenPanel();
  Tap(kSound);
  EXPECT_EQ(Icon(kSound), kWhite);
  EXPECT_EQ(Picture(kSound), "SoundIcon");
  EXPECT_EQ(Stored(keys::kAudio), 1);
  EXPECT_TRUE(AllMuted(false));
}

// The press's own selection pulse comes after the switch: dropped when turning vibration off,
// felt at once when turning it on.
TEST_F(SettingsTest, VibrationSwitchedOffDropsThePressOwnPulseAndStaysOffAfterARestart) {
  Launch();
  OpenPanel();
  const engine::HapticsStats before = Haptics().stats();
  Tap(kVibration);
  EXPECT_EQ(Haptics().stats().selection, before.selection);
  EXPECT_EQ(Haptics().stats().dropped, before.dropped + 1);
  EXPECT_FALSE(Haptics().enabled());
  EXPECT_EQ(Icon(kVibration), kGrey);
  EXPECT_EQ(Picture(kVibration), "VibrationOffIcon");
  EXPECT_EQ(Stored(keys::kVibration), 0);

  Launch();
  EXPECT_FALSE(Haptics().enabled());
  EXPECT_EQ(Icon(kVibration), kGrey);
  OpenPanel();  // the gear's pulse is dropped too
  const int selections = Haptics().stats().selection;
  Tap(kVibration);
  EXPECT_TRUE(Haptics().enabled());
  EXPECT_EQ(Haptics().stats().selection, selections + 1);
  EXPECT_EQ(Icon(kVibration), kWhite);
  EXPECT_EQ(Stored(keys::kVibration), 1);
}

// Opening bounces the panel to y 424 while the gear turns to 180 degrees; closing slides it back
// to y 1050, linear, with the gear at 0.
TEST_F(SettingsTest, GearPressedTwiceOpensThenClosesThePanel) {
  Launch();
  auto& panel = Component<engine::RectTransform>(kPanel);
  const float closedY = panel.anchoredPosition().y;
  Input().QueuePointer(0, Centre(kGear), true);
  e_->Step();
  Input().QueuePointer(0, Centre(kGear), false);
  const double opened = Now();  // the click frame, next, starts the tweens
  ExpectTracks(
      {{"panel opening", [&] { return panel.anchoredPosition().y; }, closedY, 424, 0.4f, 0,
        Ease::OutBounce},
       {"gear opening", [&] { return Tf(kGear).eulerAngles().z; }, 0, 180, 0.4f, 0, Ease::Linear}},
      opened, 0.5);
  EXPECT_TRUE(Component<SettingUIScript>("/Canvas/Settings").settingsOnOff);

  Input().QueuePointer(0, Centre(kGear), true);
  e_->Step();
  Input().QueuePointer(0, Centre(kGear), false);
  const double closed = Now();
  ExpectTracks({{"panel closing", [&] { return panel.anchoredPosition().y; }, 424, 1050, 0.4f, 0,
                 Ease::Linear}},
               closed, 0.5);
  EXPECT_FLOAT_EQ(panel.anchoredPosition().y, 1050);
  EXPECT_NEAR(std::remainder(Tf(kGear).eulerAngles().z, 360.0f), 0, 1e-3f);
  EXPECT_FALSE(Component<SettingUIScript>("/Canvas/Settings").settingsOnOff);
}

TEST_F(SettingsTest, EveryButtonPlaysTheClickFromItsStart) {
  Launch();
  auto& source = Component<engine::AudioSource>("/Canvas/AudioManager");
  EXPECT_FALSE(source.isPlaying());
  OpenPanel();
  EXPECT_EQ(source.clip, AudioManager::Instance()->_cliplist[0]);
  RunFor(0.5);  // the click has ended
  EXPECT_FALSE(source.isPlaying());
  Tap("/Canvas/Settings/Panel/Privacy");
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.clip->synth, engine::AudioSynth::Click);
}

// With no audio source at all, the sound button is grey and locked whatever "Audio" says.
TEST(SettingUIScriptAlone, WithoutAudioSourcesTheSoundButtonIsGreyAndLocked) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  keys::Set(e.prefs(), keys::kAudio, 1);
  engine::GameObject& panel = e.CreateObject("Settings");
  panel.SetActive(false);
  engine::GameObject& sound = e.CreateObject("Sound", &panel.transform());
  auto& icon = sound.AddComponent<engine::Image>();
  auto& button = sound.AddComponent<engine::Button>();
  auto& settings = panel.AddComponent<SettingUIScript>();
  settings.audioImage = &icon;
  panel.SetActive(true);
  e.Step();
  EXPECT_TRUE(settings.audioSource.empty());
  EXPECT_EQ(icon.color, kGrey);
  EXPECT_FALSE(button.interactable);
}

}  // namespace
}  // namespace game::test
