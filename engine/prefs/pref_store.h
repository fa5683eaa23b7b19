// The preference store: 32-bit int and float values by case-sensitive key. Reads and writes go
// to memory; the engine calls Commit() at the end of every frame, which hands the frame's changes
// to the backend as one unit. A failed commit keeps the changes pending and retries next frame.
//
//   engine::PrefStore prefs(std::make_unique<engine::MemoryPrefBackend>());
//   prefs.SetInt("TotalMoney", 10);
//   prefs.Commit();
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PrefValue {
  enum class Type : uint8_t { Int = 0, Float = 1 } type = Type::Int;
  int32_t i = 0;
  float f = 0;
  // Floats compare by bit pattern: -0 differs from 0 and a NaN equals itself, so a store keeps
  // exactly the bits it was given and setting the same NaN again is not a change.
  friend bool operator==(const PrefValue& a, const PrefValue& b) {
    return a.type == b.type && a.i == b.i &&
           std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
  }
};

using PrefMap = std::map<std::string, PrefValue, std::less<>>;
// Records beside the keys: opaque bytes by name (the game's saved world, one record per part of
// it), committed in the same transaction as the keys.
using PrefRecords = std::map<std::string, std::string, std::less<>>;

// Where the values live between runs.
class PrefBackend {
 public:
  virtual ~PrefBackend() = default;
  // Everything stored so far (called once, by the store's constructor).
  virtual PrefMap Load() = 0;
  // Writes one frame's changes atomically: all of them or none. False when the write failed
  // (the store keeps the changes and tries again at the next commit).
  virtual bool Commit(const PrefMap& changes) = 0;
  // The stored records (called once, after Load()). A backend without records has none.
  virtual PrefRecords LoadRecords() { return {}; }
  // Writes one frame's key and record changes atomically. A backend without records keeps the
  // keys only: the records then last as long as the session.
  virtual bool CommitFrame(const PrefMap& changes, const PrefRecords& records) {
    (void)records;
    return changes.empty() || Commit(changes);
  }
  // A human-readable location for messages ("memory" for the throw-away backend).
  virtual std::string Describe() const = 0;
  // Why the last Commit() failed, for messages ("database or disk is full"); empty if unknown.
  virtual std::string LastError() const { return {}; }
};

class MemoryPrefBackend final : public PrefBackend {
 public:
  PrefMap Load() override { return stored; }
  PrefRecords LoadRecords() override { return storedRecords; }
  bool Commit(const PrefMap& changes) override { return CommitFrame(changes, {}); }
  bool CommitFrame(const PrefMap& changes, const PrefRecords& records) override {
    ++commits;
    for (const auto& [k, v] : changes) stored[k] = v;
    for (const auto& [name, bytes] : records) storedRecords[name] = bytes;
    return true;
  }
  std::string Describe() const override { return "memory"; }
  PrefMap stored;
  PrefRecords storedRecords;
  int commits = 0;
};

class PrefStore {
 public:
  explicit PrefStore(std::unique_ptr<PrefBackend> backend);
  PrefStore();   // memory backend
  ~PrefStore();  // commits; says what was lost when that fails
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // A key's name looked up once, for readers that run every frame: reads and writes through it
  // behave exactly as through the name (an absent key reads the fallback until it is written),
  // without the search by name. Valid for the store's lifetime.
  struct KeyId {
    uint32_t index = 0;
  };
  KeyId Resolve(std::string_view key);
  int GetInt(KeyId key, int fallback = 0) const;
  float GetFloat(KeyId key, float fallback = 0) const;
  void SetInt(KeyId key, int value);
  void SetFloat(KeyId key, float value);

  bool HasKey(std::string_view key) const;
  // The stored value, or `fallback` when the key is absent or holds the other type.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);

  // The record by name, or null when none was stored or set. Records are never removed.
  const std::string* GetRecord(std::string_view name) const;
  // Replaces the record; bytes equal to the present ones are no change.
  void SetRecord(std::string_view name, std::string_view bytes);
  const PrefRecords& records() const { return records_; }

  // Hands the changes since the last successful commit to the backend; a frame without changes
  // does not touch the backend. Returns false when the backend refused: the changes stay pending
  // and go out, merged with later ones, at the next commit. The first failure logs one warning,
  // the first success after it one info line.
  bool Commit();
  bool HasPendingChanges() const { return !pending_.empty() || !pendingRecords_.empty(); }

  const PrefMap& values() const { return values_; }
  PrefBackend& backend() { return *backend_; }

 private:
  void Set(std::string_view key, PrefValue v);
  void MarkPending(std::string_view key, PrefValue v);
  // The stored value of a resolved key; null while it is absent.
  PrefValue* Find(KeyId key) const;
  struct Resolved {
    std::string name;
    PrefValue* value = nullptr;  // into values_, whose entries never move or go
  };
  mutable std::vector<Resolved> resolved_;
  std::unique_ptr<PrefBackend> backend_;
  PrefMap values_;
  PrefMap pending_;
  PrefRecords records_;
  PrefRecords pendingRecords_;
  std::vector<PrefMap::node_type> spareEntries_;  // entries of committed changes, for reuse
  bool warnedFailure_ = false;
};

}  // namespace engine
