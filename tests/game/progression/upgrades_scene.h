// UpgradesScene: the upgrades fixture (scenes/fixtures/upgrades.json) in a headless engine with a
// throw-away store: the upgrade panel with both set halves, the zone, both sets' batteries and
// panel computers, three helper figures and the tutorial. Buttons are pressed by real taps at
// their screen rectangles, so only interactable buttons buy anything.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/input/input.h"
#include "engine/media/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/progress_keys.h"
#include "game/production/batery.h"
#include "game/production/panel_pc.h"
#include "game/progression/canvas_controller.h"
#include "game/progression/eco_manager.h"
#include "game/progression/upradge_cnvs.h"
#include "tests/game/game_scene.h"

namespace game::test {

class UpgradesScene : public GameScene {
 protected:
  static constexpr const char* kPanel = "/UI/Upgrades/Panel";
  static constexpr const char* kSet1 = "/UI/Upgrades/Panel/Set1";
  static constexpr const char* kSet2 = "/UI/Upgrades/Panel/Set2";

  UpgradesScene() : GameScene("upgrades") {}

  // Loads the fixture on a store that `before` may fill, runs the first frame (before-first-frame
  // handlers and one display) and, unless `closed`, opens the panel as the zone would.
  void Load(const std::function<void(engine::PrefStore&)>& before = {}, bool closed = false) {
    LoadFixture(before);
    if (!closed) ComponentOf<UpradgeCnvs>("/UpgradeZone").SetEnabled(false);  // holds it shut
    e_.Step();
    if (!closed) Object(kPanel).SetActive(true);
    e_.Step();
  }

  // A button of the panel by its path under the panel, e.g. "Set1/Battery".
  std::string Button(const std::string& name) { return std::string(kPanel) + "/" + name; }
  // Press and release at the button's centre: the click lands in the second frame.
  void Tap(const std::string& name) {
    const engine::Vec2 at = ComponentOf<engine::RectTransform>(Button(name)).ScreenRect().center();
    auto& input = e_.Get<engine::Input>();
    input.QueuePointer(0, at, true);
    input.QueuePointer(0, at, false);
    e_.Step();
    e_.Step();
  }
  // Enabled: overlay hidden and the button interactable; disabled: both the other way.
  bool Enabled(const std::string& name) {
    const bool overlayShown = Object(Button(name) + "/Disabled").activeSelf();
    const bool interactable = ComponentOf<engine::Button>(Button(name)).interactable;
    EXPECT_NE(overlayShown, interactable) << name << ": overlay and button disagree";
    return interactable;
  }
  std::string Label(const std::string& path) { return ComponentOf<engine::Text>(path).text; }
  std::string Price(const std::string& name) { return Label(Button(name) + "/Price"); }
  std::string Level(const std::string& name) { return Label(Button(name) + "/Level"); }

  float Money() { return keys::Get(e_.prefs(), keys::kTotalMoney); }
  int MediumPulses() { return e_.Get<engine::Haptics>().stats().medium; }

  Batery& Battery(int set) { return ComponentOf<Batery>("/Set" + std::to_string(set) + "Battery"); }
  PanelPc& Panel(int set) { return ComponentOf<PanelPc>("/Set" + std::to_string(set) + "Panel"); }
  CanvasController& Controller(const char* half) { return ComponentOf<CanvasController>(half); }
};

}  // namespace game::test
