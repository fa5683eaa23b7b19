// `forgeline prefs PATH [--json]`: lists a store's keys with their types and values, read-only.
#pragma once

#include <ostream>
#include <string>

// Prints the store at `path` to `out` as a table or as JSON; returns 0. A file that is not a
// store gives one line on `err` and returns 1. Never creates, changes or moves the file.
int RunPrefsCommand(const std::string& path, bool json, std::ostream& out, std::ostream& err);
