#include "game/persistence/world_saver.h"

#include "engine/core/log.h"
#include "game/persistence/world_parts.h"

namespace game::persistence {
namespace {

// Each record starts with its layout's version, so a later build can read or skip older ones.
constexpr uint8_t kRecordVersion = 1;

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

// Restored before the frame's first update: the scene has started (zones bought, helpers hired,
// levels read) and nothing has moved yet.
void WorldSaver::StartsRun() {
  if (!restorePending_) return;
  restorePending_ = false;
  RestoreAll(engine(), engine().prefs().records());
}

void WorldSaver::EndOfFrame() {
  if (restorePending_) return;  // a scene that has not started yet holds no world of its own
  engine::PrefStore& prefs = engine().prefs();
  for (const WorldPart& part : WorldParts()) {
    Write(engine(), part, writer_);
    prefs.SetRecord(part.record, writer_.bytes());
  }
}

}  // namespace game::persistence
