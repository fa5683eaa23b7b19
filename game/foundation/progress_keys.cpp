// Lookups by tag, typed access and the default writers of the stored progress keys.
#include "game/foundation/progress_keys.h"

#include "engine/scene/tuning.h"

namespace game::keys {

// The reference points into a namespace-scope constant, so a caller may keep it for the whole run.
const SetKeys& SetKeysForCanvasTag(std::string_view tag) {
  return tag == kSet2CanvasTag ? kSet2 : kSet1;
}

const IntKey* BatteryLevelKeyForTag(std::string_view tag) {
  if (tag == kSet1BatteryTag) return &kSet1.batteryLvl;
  if (tag == kSet2BatteryTag) return &kSet2.batteryLvl;
  return nullptr;
}

const IntKey* PanelLevelKeyForTag(std::string_view tag) {
  if (tag == kSet1PanelTag) return &kSet1.panelLvl;
  if (tag == kSet2PanelTag) return &kSet2.panelLvl;
  return nullptr;
}

// A linear search whose result points into kZones itself, so it stays valid and need not be freed.
const ZoneKeys* FindZone(std::string_view tag) {
  for (const ZoneKeys& zone : kZones)
    if (zone.tag == tag) return &zone;
  return nullptr;
}

// The key's own default plays no part here: kPlayerCapacity reads 0, not 4, until
// WriteEcoManagerDefaults has stored it.
int32_t Get(const engine::PrefStore& prefs, IntKey key) {
  return prefs.GetInt(key.name);
}
float Get(const engine::PrefStore& prefs, FloatKey key) {
  return prefs.GetFloat(key.name);
}

int32_t GetOrDefault(const engine::PrefStore& prefs, IntKey key) {
  return prefs.GetInt(key.name, key.defaultValue);
}

void Set(engine::PrefStore& prefs, IntKey key, int32_t value) {
  prefs.SetInt(key.name, value);
}
void Set(engine::PrefStore& prefs, FloatKey key, float value) {
  prefs.SetFloat(key.name, value);
}

// The first call stores the looked-up id in the key, hence the non-const reference. Later calls
// reuse that id without checking the store, so a ResolvedKey must stay with one store.
int32_t Get(engine::PrefStore& prefs, ResolvedKey<IntKey>& key) {
  return prefs.GetInt(key.In(prefs));
}
float Get(engine::PrefStore& prefs, ResolvedKey<FloatKey>& key) {
  return prefs.GetFloat(key.In(prefs));
}

int32_t GetOrDefault(engine::PrefStore& prefs, ResolvedKey<IntKey>& key) {
  return prefs.GetInt(key.In(prefs), key.key().defaultValue);
}

void Set(engine::PrefStore& prefs, ResolvedKey<IntKey>& key, int32_t value) {
  prefs.SetInt(key.In(prefs), value);
}
void Set(engine::PrefStore& prefs, ResolvedKey<FloatKey>& key, float value) {
  prefs.SetFloat(key.In(prefs), value);
}

bool WriteDefault(engine::PrefStore& prefs, StoredKey key, const engine::Tuning* balance) {
  // Presence decides, not value: a stored 0 counts as written and stays.
  if (prefs.HasKey(key.name)) return false;
  // A pointer keeps a tuned 0 apart from a missing entry, which falls back to the key's default.
  const double* tuned = balance ? balance->StoredDefault(key.name) : nullptr;
  // The write must match the key's type, or the typed Get would read 0. The int cast drops the
  // fraction, so a tuned 4.9 is stored as 4.
  if (key.type == StoredKey::Type::Int)
    prefs.SetInt(key.name, tuned ? static_cast<int32_t>(*tuned) : key.intDefault);
  else
    prefs.SetFloat(key.name, tuned ? static_cast<float>(*tuned) : key.floatDefault);
  return true;
}

void WriteEcoManagerDefaults(engine::PrefStore& prefs, const engine::Tuning* balance) {
  for (const StoredKey& key : kEcoManagerKeys) WriteDefault(prefs, key, balance);
}

void WriteZoneDefaults(engine::PrefStore& prefs, const engine::Tuning* balance) {
  // Repeated calls are harmless, because WriteDefault skips existing keys and so keeps what was
  // already paid in.
  for (const ZoneKeys& zone : kZones) {
    WriteDefault(prefs, zone.price, balance);
    WriteDefault(prefs, zone.pay, balance);
    WriteDefault(prefs, zone.fill, balance);
  }
}

void WriteTutorialDefaults(engine::PrefStore& prefs) {
  // With no balance passed, the key's own default of 0 is written.
  WriteDefault(prefs, kTutorial);
}

void WriteSettingsDefaults(engine::PrefStore& prefs) {
  WriteDefault(prefs, kAudio);
  WriteDefault(prefs, kVibration);
}

}  // namespace game::keys
