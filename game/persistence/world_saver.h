// WorldSaver: keeps the factory's world in the preference store beside the keys. At the end of
// every frame (before the store commits) it writes each part of the world (world_parts.h) as a
// record, and the store writes only the records whose bytes changed, in the frame's one
// transaction with the keys. On a freshly loaded scene, once its Start calls have run, it puts
// the last committed world back, so a new session (or a reload) resumes exactly there.
//
// A store's world belongs to the scene that saved it (the record world.scene names it): a session
// of another scene neither restores nor saves it, and says so once, so a fixture or a demo run on
// the factory's store loses nothing of the factory's world.
//
//   auto& saver = engine.Get<game::persistence::WorldSaver>();  // before the scene loads
//   saver.SetScene("scenes/factory.json", /*adoptsUnownedWorld=*/true);
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/prefs/pref_store.h"
#include "game/persistence/record_bytes.h"

namespace game::persistence {

class WorldSaver final : public engine::Service {
 public:
  explicit WorldSaver(engine::Engine& engine) : Service(engine) {}

  // The scene this session plays, by the name the store keeps for its world's owner. With
  // `adoptsUnownedWorld`, a world saved before stores named their scene is this scene's (the
  // game's default scene, which wrote it unless told otherwise). Without a name (tests, tools)
  // the stored world is restored and saved whoever saved it.
  void SetScene(std::string name, bool adoptsUnownedWorld);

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
  // Whether the stored world is this scene's (or there is none yet); warns once a session when not.
  bool OwnsStoredWorld();

  bool restorePending_ = true;
  bool keeps_ = true;
  bool warned_ = false;
  std::string scene_;
  bool adoptsUnownedWorld_ = false;
  RecordWriter writer_;
};

}  // namespace game::persistence
