// A SQLite file layer that makes the medium fail on demand, so tests can exercise failing saves
// even as root (where permission bits stop nothing). Only connections that name it
// (SqlitePrefBackend::Options::vfs) use it; it passes everything else to the default layer.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class MediumFault {
  None,
  Full,      // writes and truncations fail with SQLITE_FULL
  IoError,   // writes, truncations and syncs fail with SQLITE_IOERR_*
  ReadOnly,  // writes fail with SQLITE_READONLY; files open read-only, new ones cannot be made
};

class FaultVfs {
 public:
  // Registers the layer on first use (never as the default) and returns its name.
  static const char* Name();
  // The fault starts after `afterWrites` more successful writes (0: at once), so a test can
  // break a commit half-way. Process-wide; a forked child inherits the setting.
  static void Inject(MediumFault fault, int afterWrites = 0);
  static void Clear() { Inject(MediumFault::None); }
  // A medium of `bytes` in all: a write that would make the regular files in `folder` larger
  // than that fails with SQLITE_FULL. An empty folder lifts the limit. Independent of Inject().
  static void LimitSpace(const std::string& folder, int64_t bytes);
  // Operations refused since the last Inject() or LimitSpace().
  static int64_t refused();
};

}  // namespace engine
