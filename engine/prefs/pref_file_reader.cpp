// ReadPrefFile: the same checks as the backend's open, on a read-only connection.
#include "engine/prefs/pref_file_reader.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/prefs/sqlite_store_file.h"

namespace engine {
namespace {

using sqlite_store::Verdict;

PrefFileContents Failed(std::string error) {
  PrefFileContents r;
  r.error = std::move(error);
  return r;
}

}  // namespace

PrefFileContents ReadPrefFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Failed(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Failed("not a regular file");

  sqlite_store::Connection db;
  // Immutable unless a writer or a crash's frames may be in a -wal: then only locking sees them.
  auto mode = sqlite_store::HasLiveSidecar(path) ? sqlite_store::ReadMode::Locking
                                                 : sqlite_store::ReadMode::Immutable;
  if (sqlite_store::OpenReadOnly(db, path, nullptr, mode) != SQLITE_OK) return Failed(db.Error());

  sqlite_store::Check c = sqlite_store::CheckFile(db.get());
  if (c.verdict == Verdict::Empty) return Failed("an empty database, not a preference store");
  PrefFileContents r;
  if (c.verdict == Verdict::Store) c = sqlite_store::LoadValues(db.get(), r.values);
  if (c.verdict == Verdict::NotAStore) return Failed("not a valid preference store: " + c.reason);
  if (c.verdict != Verdict::Store) return Failed("could not read it: " + c.reason);
  r.ok = true;
  return r;
}

}  // namespace engine
