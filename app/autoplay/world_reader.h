// WorldReader: the bot's eyes. After every frame it fills a WorldView from the engine's live
// component lists (pickups, helpers) and from handles to the scene's fixed parts (areas, piles,
// gauges, price tags, the panel's rows and labels), found once per scene load, so that a read
// costs the same in the tenth hour as in the first minute. It remembers what the upgrade panel
// showed while it was open, as a player would.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/autoplay/world_view.h"
#include "engine/core/handle.h"

namespace engine {
class Engine;
class Component;
class FloatingJoystick;
class RectTransform;
class Text;
}  // namespace engine
namespace game {
class ArmController;
class ChargeGauge;
class EcoManager;
class SpriteController;
class Unloading;
class UpradgeCnvs;
class WoodArea;
}  // namespace game

namespace autoplay {

class WorldReader {
 public:
  WorldView Read(engine::Engine& engine);

 private:
  struct Station {
    std::string name;
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Component> generator;
    engine::Ref<game::ChargeGauge> gauge;
    engine::Ref<engine::GameObject> tapFeedback;
  };
  struct PriceTag {
    engine::Ref<game::SpriteController> zone;
    engine::Ref<engine::Text> label;
  };
  struct Row {
    std::string id;
    int set;      // 1 or 2: the panel's half
    bool perSet;  // a set's battery or panel computer: its label reads the stored level + 1
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Text> price, level;
    engine::Ref<engine::GameObject> greyed;
  };
  // The scene's fixed parts, inactive ones too (they show once bought).
  struct Fixed {
    std::vector<engine::Ref<engine::FloatingJoystick>> joysticks;
    std::vector<engine::Ref<engine::RectTransform>> startButtons;
    std::vector<engine::Ref<game::WoodArea>> areas;
    std::vector<engine::Ref<game::Unloading>> piles;
    std::vector<engine::Ref<game::ArmController>> arms;
    std::vector<Station> stations;
    std::vector<PriceTag> tags;
    engine::Ref<game::UpradgeCnvs> upgradeZone;
    engine::Ref<engine::Text> moneyLabel;
    std::vector<Row> rows;
  };

  void FindFixed(engine::Engine& engine);
  void ReadStations(WorldView& w) const;
  void ReadZones(WorldView& w) const;
  void ReadPanel(engine::Engine& engine, WorldView& w);

  Fixed fixed_;
  int sceneLoad_ = -1;
  float money_ = 0;                            // the money label when last shown
  std::map<std::string, UpgradeButton> seen_;  // each panel row as last shown, by id
  int setsSeen_ = 0;                           // production sets open when the panel last showed
  bool panelSeen_ = false;
};

}  // namespace autoplay
