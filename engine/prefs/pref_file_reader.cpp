// ReadPrefFile: the same checks as the backend's open, on a read-only connection.
#include "engine/prefs/pref_file_reader.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/prefs/sqlite_store_file.h"

namespace engine {
namespace {

using sqlite_store::Verdict;

PrefFileContents Failed(std::string error) {
  PrefFileContents r;
  r.error = std::move(error);
  return r;
}

sqlite_store::Check Judge(const std::string& path, PrefMap& values, PrefRecords& records) {
  sqlite_store::Connection db;
  // Immutable unless a writer or a crash's frames may be in a -wal: then only locking sees them.
  auto mode = sqlite_store::HasLiveSidecar(path) ? sqlite_store::ReadMode::Locking
                                                 : sqlite_store::ReadMode::Immutable;
  int rc = sqlite_store::OpenReadOnly(db, path, nullptr, mode);
  if (rc != SQLITE_OK) return {sqlite_store::VerdictForError(rc), db.Error(), rc};
  // A running game's checkpoint holds a lock for a moment; wait that long, never longer.
  sqlite3_busy_timeout(db.get(), 100);
  return sqlite_store::ReadStore(db.get(), values, records);
}

}  // namespace

PrefFileContents ReadPrefFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Failed(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Failed("not a regular file");
  // Judged before SQLite opens it: SQLite would delete the WAL beside a zero-length file.
  if (sqlite_store::EmptyFileBesideWal(path))
    return Failed("not a valid preference store: an empty file beside a non-empty WAL");
  if (st.st_size == 0) return Failed("an empty database, not a preference store");

  PrefFileContents r;
  sqlite_store::Check c = Judge(path, r.values, r.records);
  if (sqlite_store::NeedsRollback(c))
    c = sqlite_store::JudgeRolledBackCopy(path, r.values, r.records);
  if (c.verdict == Verdict::Empty) return Failed("an empty database, not a preference store");
  if (c.verdict == Verdict::NotAStore) return Failed("not a valid preference store: " + c.reason);
  if (c.verdict == Verdict::Newer) return Failed("a preference store " + c.reason);
  if (c.verdict != Verdict::Store) return Failed("could not read it: " + c.reason);
  r.schemaVersion = c.version;
  r.ok = true;
  return r;
}

}  // namespace engine
