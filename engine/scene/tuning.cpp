// The declared tuning table, its data file and its overrides.
#include "engine/scene/tuning.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

// A function-local static is built on first use, so entries can be declared during static
// initialisation of other source files, whatever their order.
std::vector<TuningEntry>& Table() {
  static std::vector<TuningEntry> table;
  return table;
}

// Writes `id` only on a match. The returned pointer goes into the table's vector, so a later
// DeclareTuning may invalidate it.
const TuningEntry* FindEntry(std::string_view name, TuningId* id) {
  const auto& table = Table();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].name != name) continue;
    if (id) *id = i;
    return &table[i];
  }
  return nullptr;
}

// Ten significant digits keep 1234567 readable in errors; the stream's default of six would print
// 1.23457e+06.
std::string Number(double v) {
  std::ostringstream s;
  s.precision(10);
  s << v;
  return s.str();
}

// Why `value` does not fit `e`; empty when it fits.
std::string Misfit(const TuningEntry& e, double value) {
  // The finite test is needed for NaN, which compares false against both bounds and would
  // otherwise pass.
  if (!std::isfinite(value) || value < e.min || value > e.max)
    return "must lie between " + Number(e.min) + " and " + Number(e.max);
  if (e.whole && value != std::floor(value)) return "must be a whole number";
  if (e.multipleOf > 0 && std::fmod(value, e.multipleOf) != 0)
    return "must be a multiple of " + Number(e.multipleOf);
  return {};
}

// The numbers of a nested object under their dotted names.
void Flatten(const nlohmann::json& j, const std::string& prefix, const std::string& path,
             std::vector<std::pair<std::string, double>>& out) {
  // {"zones": {"iron": {"price": 1500}}} yields zones.iron.price = 1500. Arrays, strings, booleans
  // and null throw; an empty object adds nothing.
  for (const auto& [key, value] : j.items()) {
    const std::string name = prefix.empty() ? key : Str(prefix, ".", key);
    if (value.is_object())
      Flatten(value, name, path, out);
    else if (value.is_number())
      out.emplace_back(name, value.get<double>());
    else
      throw TuningError(Str(path, ": ", name, " must be a number"), false);
  }
}

}  // namespace

// The id is the entry's index and also indexes values_, which the Tuning constructor sizes from
// the table, so declare entries before constructing a Tuning.
TuningId DeclareTuning(const TuningEntry& entry) {
  Table().push_back(entry);
  return Table().size() - 1;
}

const std::vector<TuningEntry>& DeclaredTuning() {
  return Table();
}

Tuning::Tuning(Engine& engine) : Service(engine) {
  for (const TuningEntry& e : Table()) values_.push_back(e.value);
}

const double* Tuning::StoredDefault(std::string_view storedKey) const {
  const auto& table = Table();
  // Entries without a stored key are skipped, so an empty argument matches nothing. The result
  // points at the current value, including file and override changes.
  for (size_t i = 0; i < table.size(); ++i)
    if (!table[i].storedKey.empty() && table[i].storedKey == storedKey) return &values_[i];
  return nullptr;
}

// Checks before storing, so a refused value leaves the old one in place.
void Tuning::Set(TuningId id, double value, const std::string& where, bool fromOverride) {
  const TuningEntry& e = Table()[id];
  const std::string why = Misfit(e, value);
  if (!why.empty())
    throw TuningError(where + ": " + std::string(e.name) + " = " + Number(value) + " " + why,
                      fromOverride);
  values_[id] = value;
}

void Tuning::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw TuningError("cannot read the balance file " + path, false);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw TuningError(path + ": not JSON: " + e.what(), false);
  }
  if (!j.is_object()) throw TuningError(path + ": must hold one JSON object", false);
  std::vector<std::pair<std::string, double>> numbers;
  Flatten(j, "", path, numbers);
  // Entries are applied one at a time; without this copy, a bad third entry would leave the first
  // two changed. Names absent from the file keep their current values.
  std::vector<double> before = values_;
  try {
    for (const auto& [name, value] : numbers) {
      TuningId id = 0;
      if (!FindEntry(name, &id)) throw TuningError(Str(path, ": unknown entry ", name), false);
      Set(id, value, path, false);
    }
  } catch (...) {
    values_ = std::move(before);
    throw;
  }
}

// Splits at the first '='. Apply overrides after LoadFile, since a later load replaces the value
// of any name it contains.
void Tuning::Override(const std::string& assignment, const std::string& source) {
  const std::string where = "--set " + assignment;
  const auto eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0)
    throw TuningError(where + ": expected NAME=VALUE, e.g. zones.iron.price=1500", true);
  const std::string name = assignment.substr(0, eq), text = assignment.substr(eq + 1);
  TuningId id = 0;
  if (!FindEntry(name, &id))
    throw TuningError(where + ": " + source + " has no entry " + name, true);
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and stops at the first unusable character, so "15x" is refused
  // by the `stop != end` test.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    throw TuningError(where + ": " + name + " needs a number, got \"" + text + "\"", true);
  Set(id, value, where + " (" + source + ")", true);
}

}  // namespace engine
