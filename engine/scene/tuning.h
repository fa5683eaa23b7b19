// Tuning: the named numbers a game reads where it would otherwise use constants (prices, speeds,
// charge amounts, intervals), so that a designer changes them in a data file beside the scene
// without rebuilding. The game declares each entry once with its default and its range; a data
// file and command-line overrides then change the values an engine reads.
//
//   const engine::TuningId kCut = engine::DeclareTuning({"arms.cutting.seconds", 8, 0, 600});
//   float seconds = engine.Get<engine::Tuning>().Float(kCut);
//
// The file is JSON objects nested by the dotted name: {"arms": {"cutting": {"seconds": 8}}}.
// An entry the file leaves out keeps its declared default.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/service.h"

namespace engine {

struct TuningEntry {
  std::string_view name;  // dotted: "zones.iron.price"
  double value;           // the default
  double min, max;        // the accepted range, both ends included
  bool whole = false;     // only whole numbers
  double multipleOf = 0;  // above 0: only multiples of this
  // Set where the entry is the default of a stored key: the default writers take it from here,
  // and a store that already holds the key keeps its value.
  std::string_view storedKey = {};
};

using TuningId = size_t;

// Adds an entry to the declared table (at static initialisation); its id for reading.
TuningId DeclareTuning(const TuningEntry& entry);
// Every declared entry, in declaration order.
const std::vector<TuningEntry>& DeclaredTuning();

// A bad file or a bad override, with the file and the entry's name in the message.
// `override` tells a command-line value (a usage error) from a broken file.
class TuningError : public std::runtime_error {
 public:
  TuningError(const std::string& message, bool fromOverride)
      : std::runtime_error(message), fromOverride_(fromOverride) {}
  bool fromOverride() const { return fromOverride_; }

 private:
  bool fromOverride_;
};

class Tuning final : public Service {
 public:
  explicit Tuning(Engine& engine);

  double Value(TuningId id) const { return values_[id]; }
  float Float(TuningId id) const { return static_cast<float>(values_[id]); }
  int Int(TuningId id) const { return static_cast<int>(values_[id]); }
  // The entry that gives `storedKey`'s default; null when none does.
  const double* StoredDefault(std::string_view storedKey) const;

  // Reads a data file: every number in it must name a declared entry and lie in its range.
  // Throws TuningError; on an error nothing changes.
  void LoadFile(const std::string& path);
  // "zones.iron.price=1500"; `source` names the file whose entries it overrides, for messages.
  void Override(const std::string& assignment, const std::string& source);

 private:
  void Set(TuningId id, double value, const std::string& where, bool fromOverride);
  std::vector<double> values_;
};

}  // namespace engine
