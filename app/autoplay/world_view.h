// WorldView: what the bot sees of the factory in one frame, read from the scene and never
// written: where the player stands and what he carries, the open resource areas and piles, the
// batteries and panel computers with their charge, the purchase zones with what is left to pay,
// the upgrade panel's buttons at their screen rectangles, the money pickups on the floor.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace autoplay {

enum class ItemKind { Wood = 0, Iron = 1, Diamond = 2 };
inline constexpr int kItemKinds = 3;
const char* ItemKindName(ItemKind kind);

struct ResourceArea {
  ItemKind kind;
  engine::Vec3 position;
};

struct Pile {
  const engine::GameObject* object;
  engine::Vec3 position;
  int items;     // items lying on it
  bool working;  // its cutting arm is active
};

// A battery (with its tap generator) or a panel computer (with its panel generator).
struct ChargeStation {
  const engine::GameObject* object;
  std::string name;        // "set 1 battery", ...
  engine::Vec3 generator;  // where the player stands to charge
  float charge;
  float maxCharge;
  bool playerPlaced;  // the dwell is over and taps charge it
};

struct Zone {
  const engine::GameObject* object;
  std::string tag;
  engine::Vec3 position;
  float remaining;  // price - paid
};

struct UpgradeButton {
  std::string id;       // "set1.Battery", "set2.Panel", "set1.Capacity", ...
  engine::Rect screen;  // empty while the panel is closed
  bool interactable = false;
  float price = 0;
  int level = 0;       // what the store counts for it (level, or helpers hired)
  bool atTop = false;  // a limited upgrade at its last level
};

struct Pickup {
  const engine::GameObject* object;
  engine::Vec3 position;
  int value;
};

struct WorldView {
  double time = 0;
  uint64_t frame = 0;
  bool startScreen = false;  // the start screen waits for its tap
  engine::Rect startButton;
  engine::Vec3 player{0, 0, 0};
  int carried = 0;
  int capacity = 0;
  float money = 0;
  bool joystickHeld = false;
  float joystickRadiusPixels = 150;
  std::vector<ResourceArea> areas;
  std::vector<Pile> piles;
  std::vector<ChargeStation> chargers;
  std::vector<Zone> zones;
  engine::Vec3 upgradeZone{0, 0, 0};
  bool hasUpgradeZone = false;
  bool upgradePanelOpen = false;
  std::vector<UpgradeButton> buttons;  // every button of the panel's open halves, open or not
  std::vector<Pickup> pickups;

  static WorldView Read(engine::Engine& engine);
  const UpgradeButton* Button(const std::string& id) const;
};

}  // namespace autoplay
