// The parts of the saved world, one record each, so that a frame writes only the parts that
// changed. Each part reads the state of its subsystems in save and puts it back in restore,
// on a scene that has just run its Start calls (rest states everywhere).
#pragma once

#include <span>
#include <string_view>

#include "engine/core/engine.h"
#include "game/persistence/record_bytes.h"

namespace game::persistence {

// The record of the money on the floor, which tools read to count money.
inline constexpr std::string_view kMoneyRecord = "world.money";
// The record naming the scene whose world the parts are (WorldSaver::SetScene).
inline constexpr std::string_view kOwnerRecord = "world.scene";

struct WorldPart {
  std::string_view record;  // the record's name in the store
  void (*save)(const engine::Engine&, RecordWriter&);
  // False when the bytes do not read as this part; what was read before that is kept.
  bool (*restore)(engine::Engine&, RecordReader&);
};

// In restore order: charges, stock (piles and baskets), carried stacks and helpers, the dummy
// being welded, money on the floor.
std::span<const WorldPart> WorldParts();

// Battery and panel computer charges (charges_part.cpp).
void SaveCharges(const engine::Engine& e, RecordWriter& out);
bool RestoreCharges(engine::Engine& e, RecordReader& in);
// Items on piles and pieces in baskets, with those in an arm's hand or on a conveyor
// (stock_part.cpp).
void SaveStock(const engine::Engine& e, RecordWriter& out);
bool RestoreStock(engine::Engine& e, RecordReader& in);
// The player's and the helpers' carried stacks and the helpers' places (carried_part.cpp).
void SaveCarried(const engine::Engine& e, RecordWriter& out);
bool RestoreCarried(engine::Engine& e, RecordReader& in);
// The elements welded onto the dummies in the dummy areas (dummy_part.cpp).
void SaveDummies(const engine::Engine& e, RecordWriter& out);
bool RestoreDummies(engine::Engine& e, RecordReader& in);
// Money pickups lying on the floor, value and place (money_part.cpp).
void SaveMoney(const engine::Engine& e, RecordWriter& out);
bool RestoreMoney(engine::Engine& e, RecordReader& in);
// The pickups' count and total value in a money record, without a scene (for tools).
bool CountMoney(RecordReader& in, int64_t& money, int& pickups);

}  // namespace game::persistence
