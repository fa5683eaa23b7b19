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

sqlite_store::Check Judge(const std::string& path, PrefMap& values) {
  sqlite_store::Connection db;
  // Immutable unless a writer or a crash's frames may be in a -wal: then only locking sees them.
  auto mode = sqlite_store::HasLiveSidecar(path) ? sqlite_store::ReadMode::Locking
                                                 : sqlite_store::ReadMode::Immutable;
  int rc = sqlite_store::OpenReadOnly(db, path, nullptr, mode);
  if (rc != SQLITE_OK) return {sqlite_store::VerdictForError(rc), db.Error(), rc};
  return sqlite_store::ReadStore(db.get(), values);
}

// A hot journal only a writer may roll back: the game does that on its next start. The listing
// must not write, so it rolls back a copy of the pair in a scratch folder and judges that.
sqlite_store::Check JudgeRolledBackCopy(const std::string& path, PrefMap& values) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "forgeline-prefs-read-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    return {Verdict::Unavailable, std::string("no scratch folder: ") + std::strerror(errno)};
  const fs::path scratch = pattern;
  struct Remover {
    fs::path dir;
    ~Remover() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } remover{scratch};
  const std::string copy = (scratch / "store").string();
  std::error_code ec;
  fs::copy_file(path, copy, ec);
  if (!ec) fs::copy_file(path + "-journal", copy + "-journal", ec);
  if (ec) return {Verdict::Unavailable, "cannot copy it to roll back its journal: " + ec.message()};
  {
    sqlite_store::Connection writer;
    if (writer.Open(copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
      sqlite3_exec(writer.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  PrefMap read;
  sqlite_store::Check c = Judge(copy, read);
  if (c.verdict == Verdict::Store) values = std::move(read);
  return c;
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
  sqlite_store::Check c = Judge(path, r.values);
  if (sqlite_store::NeedsRollback(c)) c = JudgeRolledBackCopy(path, r.values);
  if (c.verdict == Verdict::Empty) return Failed("an empty database, not a preference store");
  if (c.verdict == Verdict::NotAStore) return Failed("not a valid preference store: " + c.reason);
  if (c.verdict == Verdict::Newer) return Failed("a preference store " + c.reason);
  if (c.verdict != Verdict::Store) return Failed("could not read it: " + c.reason);
  r.ok = true;
  return r;
}

}  // namespace engine
