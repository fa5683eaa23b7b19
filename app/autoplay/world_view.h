// WorldView: what a player sees of the factory after one frame, and all that the bot's planner
// and strategies read. The bot measures the game's pacing in a player's place, so it must know
// no more than a player does: every field is drawn on the screen (where things stand, the stack
// on the back and its MAX label, the piles, the pickups, the money label, the floor's price
// tags, the charge gauges' fill, the helpers at work, the upgrade panel while it is open) or
// remembered from it (the panel's prices and levels as it showed them when last open). Charges,
// stored prices and levels stay out: the invariants and the timeline, which judge the game
// rather than play it, read those from the engine themselves. WorldReader fills it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {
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
  bool working;  // its cutting arm stands there (bought)
};

// A battery (with its tap generator) or a panel computer (with its panel generator).
struct ChargeStation {
  const engine::GameObject* object;
  std::string name;        // "set 1 battery", ...
  engine::Vec3 generator;  // the pad where the player stands to charge
  float fill;              // its gauge, 0..1: it follows the charge about a second behind
  bool placed;             // the player is held on its pad and the tap feedback shows
};

struct Zone {
  const engine::GameObject* object;
  std::string tag;
  engine::Vec3 position;
  float remaining;  // its floor price tag: what is left to pay
};

// A row of the upgrade panel as the panel showed it when last open.
struct UpgradeButton {
  std::string id;             // "set1.Battery", "set2.Panel", "set1.Capacity", ...
  engine::Rect screen;        // empty while the panel is closed
  bool interactable = false;  // not greyed out
  float price = 0;
  int level = 0;        // set levels as stored (the label's LVL 1 is 0); Helpers: helpers at work
  bool atTop = false;   // its price reads MAX
  float moneySeen = 0;  // the money label then: greyed out with this covering the price, a rule
                        // holds the row back (helper capacity before the first helper)
};

struct Pickup {
  const engine::GameObject* object;
  engine::Vec3 position;
};

struct WorldView {
  double time = 0;
  uint64_t frame = 0;
  bool startScreen = false;  // the start screen waits for its tap
  engine::Rect startButton;
  engine::Vec3 player{0, 0, 0};
  int carried = 0;
  bool backFull = false;  // the MAX label over the player's stack shows
  float money = 0;        // the money label (the last one shown while it is hidden)
  bool joystickHeld = false;
  float joystickRadiusPixels = 150;
  std::vector<ResourceArea> areas;
  std::vector<Pile> piles;
  std::vector<ChargeStation> chargers;
  std::vector<Zone> zones;
  engine::Vec3 upgradeZone{0, 0, 0};
  bool hasUpgradeZone = false;
  bool upgradePanelOpen = false;
  // Never opened, or a production set has opened since it last was (its half unknown yet).
  bool panelOutdated = true;
  std::vector<UpgradeButton> buttons;  // every row the panel has shown, as last shown
  std::vector<Pickup> pickups;

  const UpgradeButton* Button(const std::string& id) const;
};

}  // namespace autoplay
