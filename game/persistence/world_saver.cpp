/*
 * Moves the world between the scene and the store's records, each a version byte followed by what
 * its part wrote. Loading a scene arms a restore; StartsRun then settles once whether the stored
 * world is this scene's and puts it back if so. EndOfFrame saves nothing until that is settled,
 * and nothing afterwards if the answer was no, which keeps_ carries between them.
 */
#include "game/persistence/world_saver.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "game/persistence/world_parts.h"

namespace game::persistence {
namespace {

// Each record starts with its layout's version, so a later build can read or skip older ones.
constexpr uint8_t kRecordVersion = 1;

// Clearing first lets one writer serve the parts in turn without bytes of the previous one staying
// in front.
void Write(const engine::Engine& e, const WorldPart& part, RecordWriter& out) {
  out.Clear();
  out.U8(kRecordVersion);
  part.save(e, out);
}

}  // namespace

void WorldSaver::SaveAll(const engine::Engine& e, engine::PrefRecords& out) {
  RecordWriter w;
  for (const WorldPart& part : WorldParts()) {
    Write(e, part, w);
    out[std::string(part.record)] = w.bytes();
  }
}

void WorldSaver::RestoreAll(engine::Engine& e, const engine::PrefRecords& records) {
  for (const WorldPart& part : WorldParts()) {
    auto it = records.find(part.record);
    if (it == records.end()) continue;
    RecordReader in(it->second);
    uint8_t version = 0;
    // The tests run left to right, so a record of another version never reaches the part's
    // restore. A failure only logs, and the loop goes on to the next part.
    if (!in.U8(version) || version != kRecordVersion || !part.restore(e, in))
      engine::Log::Warning(engine::Str("the saved ", part.record,
                                       " does not read as this build's; that part of the world "
                                       "starts as the scene sets it up"));
  }
}

bool WorldSaver::MoneyOnTheFloor(const engine::PrefRecords& records, int64_t& money, int& pickups) {
  money = 0;
  pickups = 0;
  auto it = records.find(kMoneyRecord);
  if (it == records.end()) return true;
  RecordReader in(it->second);
  uint8_t version = 0;
  return in.U8(version) && version == kRecordVersion && CountMoney(in, money, pickups);
}

void WorldSaver::SetScene(std::string name, bool adoptsUnownedWorld) {
  scene_ = std::move(name);
  adoptsUnownedWorld_ = adoptsUnownedWorld;
}

bool WorldSaver::OwnsStoredWorld() {
  if (scene_.empty()) return true;
  const engine::PrefRecords& records = engine().prefs().records();
  std::string owner;
  bool named = false;
  if (auto it = records.find(kOwnerRecord); it != records.end()) {
    RecordReader in(it->second);
    uint8_t version = 0;
    // A record that fails any of these tests counts as unnamed, just like a missing one, even if
    // the text itself was read into owner.
    named = in.U8(version) && version == kRecordVersion && in.Text(owner) && in.AtEnd();
  }
  if (named && owner == scene_) return true;
  if (!named) {
    const auto parts = WorldParts();
    const bool anyWorld = std::any_of(parts.begin(), parts.end(), [&](const WorldPart& p) {
      return records.find(p.record) != records.end();
    });
    // Without a readable owner, a store with no part records is free to take, and one that has
    // some goes only to a scene that adopts it. A world named for another scene skips this block,
    // so adoption never claims it.
    if (!anyWorld || adoptsUnownedWorld_) return true;
  }
  // Every scene load asks again, but warned_ is never cleared, so the message is logged once per
  // saver.
  if (!warned_) {
    warned_ = true;
    const std::string whose =
        named ? engine::Str("belongs to ", owner)
              : std::string(
                    "names no scene (an older build saved it, or the name does not read) and "
                    "is taken as the default scene's");
    engine::Log::Warning(engine::Str("the saved world in ", engine().prefs().backend().Describe(),
                                     " ", whose, "; ", scene_,
                                     " starts with its own world and leaves that one as it is "
                                     "(this session's world is not saved)"));
  }
  return false;
}

// Restored before the frame's first update: the scene has started (zones bought, helpers hired,
// levels read) and nothing has moved yet.
void WorldSaver::StartsRun() {
  if (!restorePending_) return;
  // Clearing the flag makes later calls return at once until SceneLoaded sets it again, and lets
  // EndOfFrame start saving.
  restorePending_ = false;
  keeps_ = OwnsStoredWorld();
  if (keeps_) RestoreAll(engine(), engine().prefs().records());
}

void WorldSaver::EndOfFrame() {
  // A scene that has not started yet holds no world of its own; another scene's is left alone.
  if (restorePending_ || !keeps_) return;
  engine::PrefStore& prefs = engine().prefs();
  // Writing the name beside the parts lets the next OwnsStoredWorld match it; an adopted world
  // gets its owner this way.
  if (!scene_.empty()) {
    writer_.Clear();
    writer_.U8(kRecordVersion);
    writer_.Text(scene_);
    prefs.SetRecord(kOwnerRecord, writer_.bytes());
  }
  for (const WorldPart& part : WorldParts()) {
    Write(engine(), part, writer_);
    prefs.SetRecord(part.record, writer_.bytes());
  }
}

}  // namespace game::persistence
