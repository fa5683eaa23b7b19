// WorldSaver: keeps the factory's world in the preference store beside the keys. At the end of
// every frame (before the store commits) it writes each part of the world (world_parts.h) as a
// record, and the store writes only the records whose bytes changed, in the frame's one
// transaction with the keys. On a freshly loaded scene, once its Start calls have run, it puts
// the last committed world back, so a new session (or a reload) resumes exactly there.
//
//   engine.Get<game::persistence::WorldSaver>();  // before the scene loads
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/prefs/pref_store.h"
#include "game/persistence/record_bytes.h"

namespace game::persistence {

class WorldSaver final : public engine::Service {
 public:
  explicit WorldSaver(engine::Engine& engine) : Service(engine) {}

  void SceneLoaded() override { restorePending_ = true; }
  void StartsRun() override;
  void EndOfFrame() override;

  // The whole world as the store would receive it now, record by record (for tests and tools).
  static void SaveAll(const engine::Engine& e, engine::PrefRecords& out);
  // Puts back every record of `records` that this build knows; one warning per record that does
  // not read (the part then keeps what it restored before the fault).
  static void RestoreAll(engine::Engine& e, const engine::PrefRecords& records);
  // The money lying on the floor in `records` (no record: none); false when it does not read.
  static bool MoneyOnTheFloor(const engine::PrefRecords& records, int64_t& money, int& pickups);

 private:
  bool restorePending_ = true;
  RecordWriter writer_;
};

}  // namespace game::persistence
