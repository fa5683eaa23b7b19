// Reads a preference store file without changing it, for tools such as `forgeline prefs`.
#pragma once

#include <string>

#include "engine/prefs/pref_store.h"

namespace engine {

struct PrefFileContents {
  bool ok = false;
  std::string error;  // when !ok: what is wrong with the file, for one line of output
  PrefMap values;
  PrefRecords records;
  int schemaVersion = 0;
};

// Opens read-only (sqlite_store::OpenReadOnly): never creates, moves or writes the file. While a
// game holds the store open, the read sees its last committed frame.
PrefFileContents ReadPrefFile(const std::string& path);

}  // namespace engine
