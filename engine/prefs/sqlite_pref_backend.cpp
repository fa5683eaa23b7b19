// SqlitePrefBackend: opening (with the checks that keep foreign files safe), moving invalid files
// aside, and the one-transaction commit.
#include "engine/prefs/sqlite_pref_backend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/private_files.h"
#include "engine/prefs/keep_aside.h"
#include "engine/prefs/sqlite_store_file.h"
#include "engine/prefs/store_lock.h"

namespace engine {

using sqlite_store::Check;
using sqlite_store::Verdict;

namespace {

// WAL bounds (see Configure): 32 pages of 4 KiB, 128 KiB.
constexpr int kCheckpointPages = 32;
constexpr int kWalSizeLimitBytes = kCheckpointPages * 4096;

// What is at the path before SQLite gets to see it.
struct FileCheck {
  bool exists = false;
  Check check{Verdict::Store, ""};  // NotAStore: unreadable; Unavailable: stat failed
  bool movable = true;              // false for folders and devices: never renamed
  bool read = false;                // its values were read (or it held none): safe to write later
};

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The failure of a reader that needed a -shm and could not make or grow it.
bool NoShm(const Check& c) {
  return c.code == SQLITE_IOERR_SHMSIZE || c.code == SQLITE_IOERR_SHMOPEN ||
         c.code == SQLITE_IOERR_SHMMAP;
}

FileCheck InspectPath(const std::string& path) {
  FileCheck f;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // Only ENOENT proves there is nothing to lose; otherwise a file may be there, unseen.
    if (errno != ENOENT) {
      f.exists = true;
      f.check = {Verdict::Unavailable, std::strerror(errno)};
    }
    return f;
  }
  f.exists = true;
  if (!S_ISREG(st.st_mode)) {
    f.check = {Verdict::NotAStore, "not a regular file"};
    f.movable = false;
    return f;
  }
  // SQLite deletes a WAL found beside a zero-length database: keep such a pair instead.
  if (sqlite_store::EmptyFileBesideWal(path)) {
    f.check = {Verdict::NotAStore, "an empty file beside a non-empty WAL"};
    return f;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    Verdict v = err == EACCES || err == EPERM ? Verdict::NotAStore : Verdict::Unavailable;
    f.check = {v, std::string("cannot read it: ") + std::strerror(err)};
    return f;
  }
  ::close(fd);
  return f;
}

}  // namespace

struct SqlitePrefBackend::Impl {
  std::string path;
  Options options;
  State state = State::Closed;
  std::string keptPath;
  std::string lastError;
  StoreLock lock;
  bool inUseElsewhere = false;  // the last Connect found another session holding the store
  PrefMap loaded;
  PrefRecords loadedRecords;
  Stats stats;

  // Declared before the statements so that they are finalized first.
  sqlite_store::Connection db;
  sqlite_store::Statement begin, commit, rollback, upsert, recordUpsert;

  // Connects and reads every value. Store: ready to commit. Otherwise disconnected again; the
  // FileCheck tells whether a file was there and whether it may be moved.
  Check Connect(PrefMap& values, PrefRecords& records, FileCheck& file);
  Check Probe(PrefMap& values, PrefRecords& records);
  void RollBackHotJournal();
  Check Configure();
  Check Prepare();
  void Disconnect();
  void OpenAtStart();
  void Detach(const std::string& message, const std::string& reason);
  bool Reconnect();
  bool Write(const PrefMap& changes, const PrefRecords& records);
  int WriteOnce(const PrefMap& changes, const PrefRecords& records);
  bool CheckpointToReuseWal();
  int Step(sqlite3_stmt* stmt);
};

// Judges the file on read-only connections: a read-write one would already change a file that is
// not ours (checkpoint or delete a WAL beside it, switch a database to WAL).
Check SqlitePrefBackend::Impl::Probe(PrefMap& values, PrefRecords& records) {
  const char* vfs = options.vfs.empty() ? nullptr : options.vfs.c_str();
  auto look = [&](sqlite_store::ReadMode mode) -> Check {
    sqlite_store::Connection probe;
    int rc = sqlite_store::OpenReadOnly(probe, path, vfs, mode);
    if (rc != SQLITE_OK) return {sqlite_store::VerdictForError(rc), probe.Error()};
    sqlite3_busy_timeout(probe.get(), options.busyTimeoutMs);
    return sqlite_store::ReadStore(probe.get(), values, records);
  };
  // Without a -wal or -journal beside it the file alone is the store (a writer keeps a -wal
  // beside it): an immutable read then leaves nothing beside a file that is refused.
  if (!sqlite_store::HasLiveSidecar(path)) return look(sqlite_store::ReadMode::Immutable);
  Check c = look(sqlite_store::ReadMode::Locking);
  if (sqlite_store::NeedsRollback(c)) {
    // Only a store of ours is rolled back in place; anything else is kept aside with its journal.
    PrefMap ignored;
    PrefRecords ignoredRecords;
    Check copy = sqlite_store::JudgeRolledBackCopy(path, ignored, ignoredRecords);
    if (copy.verdict != Verdict::Store && copy.verdict != Verdict::Empty) return copy;
    RollBackHotJournal();
    c = look(sqlite_store::ReadMode::Locking);
  }
  if (c.verdict != Verdict::Unavailable) return c;
  Check still;
  if (NoShm(c) && lock.held() && !Exists(path + "-journal")) {
    // No -shm could be made (a full medium): this session holds the store's lock, so it may
    // read the file and its -wal with the index in memory. Never beside a -journal, which a
    // connection that may write would roll back or delete before the file is judged.
    still = look(sqlite_store::ReadMode::Private);
  } else if (!sqlite_store::HasLiveSidecar(path)) {
    // Nothing beside the file (a rollback removed the journal): it alone is the store.
    still = look(sqlite_store::ReadMode::Immutable);
  } else {
    return c;
  }
  // Only a clean read counts.
  return still.verdict == Verdict::Store || still.verdict == Verdict::Empty ? still : c;
}

// Rolling a hot journal back is SQLite's own crash recovery: it puts back the pages of a
// transaction that never committed, so nothing that was ever saved changes. Any connection that
// may write does it on its first read; this one only reads, and the probe then judges the result.
void SqlitePrefBackend::Impl::RollBackHotJournal() {
  const char* vfs = options.vfs.empty() ? nullptr : options.vfs.c_str();
  sqlite_store::Connection writer;
  if (writer.Open(path, SQLITE_OPEN_READWRITE, vfs) != SQLITE_OK) return;
  sqlite3_busy_timeout(writer.get(), options.busyTimeoutMs);
  sqlite3_exec(writer.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
}

Check SqlitePrefBackend::Impl::Connect(PrefMap& values, PrefRecords& records, FileCheck& file) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (std::error_code ec = CreatePrivateFolders(folder.string()))
    return {Verdict::Unavailable,
            "cannot create the folder " + folder.string() + ": " + ec.message()};
  // Nothing is read or written while another session holds the store.
  inUseElsewhere = false;
  StoreLock::Result locked = lock.Acquire(path);
  if (locked == StoreLock::Result::HeldElsewhere) {
    inUseElsewhere = true;
    return {Verdict::Unavailable, "in use by another session (" + lock.holder() + ")"};
  }
  if (locked == StoreLock::Result::Held && keptPath.empty()) {
    std::string error;
    if (std::optional<std::string> finished = FinishInterruptedKeepAside(path, error)) {
      keptPath = *finished;
      Log::Warning("finished keeping " + path + " aside as " + keptPath +
                   " (an earlier session was stopped while it did)");
    } else if (!error.empty()) {
      return {Verdict::Unavailable,
              "an earlier session's keeping it aside is unfinished: " + error};
    }
  }
  file = InspectPath(path);
  if (file.check.verdict != Verdict::Store) return file.check;

  const char* vfs = options.vfs.empty() ? nullptr : options.vfs.c_str();
  Check c{Verdict::Empty, ""};
  if (file.exists) {
    c = Probe(values, records);
    if (c.verdict != Verdict::Store && c.verdict != Verdict::Empty) return c;
  }
  const int version = c.version;
  file.read = true;
  // Without the lock the values may be read, never written: commits retry and take it first.
  if (locked == StoreLock::Result::NoLockFile) return {Verdict::Unavailable, lock.error()};

  // SQLite would create the file with the umask's mode; its -wal and -shm take the file's.
  if (!file.exists) CreatePrivateFileIfMissing(path);
  ++stats.opens;
  int rc = db.Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
  if (rc != SQLITE_OK) {
    Check failed{Verdict::Unavailable, db.Error()};
    Disconnect();
    return failed;
  }
  sqlite3_busy_timeout(db.get(), options.busyTimeoutMs);
  bool empty = c.verdict == Verdict::Empty;
  c = Configure();
  if (c.verdict == Verdict::Store && empty) c = sqlite_store::CreateSchema(db.get());
  // An older store (read whole above) takes the new tables before the first commit needs them.
  if (c.verdict == Verdict::Store && !empty && version < sqlite_store::kSchemaVersion)
    c = sqlite_store::MigrateSchema(db.get(), version);
  if (c.verdict == Verdict::Store) c = Prepare();
  if (c.verdict != Verdict::Store) Disconnect();
  return c;
}

// Per-connection settings, every open: synchronous, the checkpoint interval and the size limit do
// not persist in the file. A medium that refuses WAL (read-only) still lets the values load; the
// commits then fail and reconnect.
//
// The WAL is bounded so that a nearly full medium holds it: a checkpoint every
// kCheckpointPages pages (a frame's commit writes one to three) lets the next commit start the
// WAL over, and journal_size_limit cuts the file back to that size when it does. Unbounded, the
// WAL would grow to SQLite's default 1000 pages (4 MiB), fail on a small medium, shrink when
// the failed connection closed, and fail again: a warning and a recovery every few seconds.
Check SqlitePrefBackend::Impl::Configure() {
  sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_wal_autocheckpoint(db.get(), kCheckpointPages);
  const std::string limit = Str("PRAGMA journal_size_limit=", kWalSizeLimitBytes);
  sqlite3_exec(db.get(), limit.c_str(), nullptr, nullptr, nullptr);
  int rc = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return {sqlite_store::VerdictForError(rc), db.Error()};
  return {Verdict::Store, ""};
}

Check SqlitePrefBackend::Impl::Prepare() {
  const std::pair<sqlite_store::Statement*, const char*> statements[] = {
      {&begin, "BEGIN IMMEDIATE"},
      {&commit, "COMMIT"},
      {&rollback, "ROLLBACK"},
      {&upsert, sqlite_store::kUpsertSql},
      {&recordUpsert, sqlite_store::kRecordUpsertSql},
  };
  for (auto [statement, sql] : statements) {
    int rc = statement->Prepare(db.get(), sql);
    // SQLITE_ERROR: the tables do not have the layout this version writes.
    if (rc == SQLITE_ERROR) return {Verdict::NotAStore, "unexpected tables (" + db.Error() + ")"};
    if (rc != SQLITE_OK) return {sqlite_store::VerdictForError(rc), db.Error()};
  }
  return {Verdict::Store, ""};
}

void SqlitePrefBackend::Impl::Disconnect() {
  recordUpsert = {};
  upsert = {};
  rollback = {};
  commit = {};
  begin = {};
  db.Close();
  if (state == State::Open) state = State::Closed;
}

void SqlitePrefBackend::Impl::Detach(const std::string& message, const std::string& reason) {
  Disconnect();
  state = State::Detached;
  lastError = reason;
  Log::Warning(message);
}

void SqlitePrefBackend::Impl::OpenAtStart() {
  FileCheck file;
  Check c = Connect(loaded, loadedRecords, file);
  if (c.verdict == Verdict::Store) {
    state = State::Open;
    return;
  }
  if (inUseElsewhere)
    throw StoreInUse(path + " is " + c.reason +
                     "; one store is one game: close that session first");
  if (c.verdict == Verdict::Newer)
    throw std::runtime_error(path + " was " + c.reason +
                             "; it is left untouched (run a build that reads it)");
  if (c.verdict == Verdict::Unavailable) {
    lastError = c.reason;
    // Nothing to lose, or the values are known: commits write once the medium lets them.
    if (!file.exists || file.read) return;
    Detach("could not read the progress file " + path + " (" + c.reason +
               "); it is left untouched and this session's progress will not be saved",
           "the file could not be read at start");
    return;
  }
  if (!file.movable) {
    Detach(path +
               " is not a regular file; it is left untouched and this session's progress will not "
               "be saved",
           "the path is not a regular file");
    return;
  }
  std::string moveError;
  std::optional<std::string> kept = KeepAside(path, moveError);
  if (!kept) {
    Detach(path + " is not a valid progress file (" + c.reason +
               ") and could not be moved aside (" + moveError +
               "); it is left untouched and this session's progress will not be saved",
           "the file is not a valid progress file");
    return;
  }
  keptPath = *kept;
  loaded.clear();
  loadedRecords.clear();
  Check fresh = Connect(loaded, loadedRecords, file);
  if (fresh.verdict == Verdict::Store)
    state = State::Open;
  else
    lastError = fresh.reason;
  Log::Warning(path + " is not a valid progress file (" + c.reason + "); kept it as " + keptPath +
               " and started with fresh progress" +
               (state == State::Open ? "" : " (not saved yet: " + fresh.reason + ")"));
}

// After a failure: a new connection, as the medium may have come back read-write, remounted or
// with space. A file that turned into something else meanwhile is left alone.
bool SqlitePrefBackend::Impl::Reconnect() {
  PrefMap ignored;
  PrefRecords ignoredRecords;
  FileCheck file;
  Check c = Connect(ignored, ignoredRecords, file);
  if (c.verdict == Verdict::Store) {
    state = State::Open;
    return true;
  }
  lastError = c.reason;
  if (inUseElsewhere)
    Detach(path + " was taken by another session (" + lock.holder() +
               ") while this one could not save; this session's progress will not be saved",
           "the store is in use by another session");
  else if (c.verdict == Verdict::NotAStore || c.verdict == Verdict::Newer)
    Detach(path + " is no longer a valid progress file (" + c.reason +
               "); it is left untouched and this session's progress will not be saved",
           "the file is not a valid progress file");
  return false;
}

int SqlitePrefBackend::Impl::Step(sqlite3_stmt* stmt) {
  ++stats.statementSteps;
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) lastError = db.Error();
  sqlite3_reset(stmt);
  return rc;
}

// One transaction; on failure it is rolled back and the connection stays open.
int SqlitePrefBackend::Impl::WriteOnce(const PrefMap& changes, const PrefRecords& records) {
  db.SetBudget(sqlite_store::kCommitBudgetMs);
  int rc = Step(begin.get());
  if (rc != SQLITE_DONE) return rc;
  sqlite3_stmt* up = upsert.get();
  for (const auto& [key, value] : changes) {
    // SQLITE_STATIC: the key outlives the step; the bindings are replaced before the next one.
    sqlite3_bind_text(up, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(up, 2, int(value.type));
    sqlite_store::BindValue(up, 3, value);
    rc = Step(up);
    if (rc != SQLITE_DONE) break;
  }
  sqlite3_clear_bindings(up);
  sqlite3_stmt* rec = recordUpsert.get();
  for (auto it = records.begin(); rc == SQLITE_DONE && it != records.end(); ++it) {
    const auto& [name, bytes] = *it;
    sqlite3_bind_text(rec, 1, name.data(), int(name.size()), SQLITE_STATIC);
    sqlite3_bind_blob(rec, 2, bytes.data(), int(bytes.size()), SQLITE_STATIC);
    rc = Step(rec);
  }
  sqlite3_clear_bindings(rec);
  if (rc == SQLITE_DONE) rc = Step(commit.get());
  if (rc == SQLITE_DONE) return SQLITE_OK;
  if (!sqlite3_get_autocommit(db.get())) Step(rollback.get());
  return rc;
}

// After SQLITE_FULL: copy every WAL frame into the store so that the next transaction starts the
// WAL over, inside the space it already takes. True when the whole WAL was copied.
bool SqlitePrefBackend::Impl::CheckpointToReuseWal() {
  int logFrames = 0, copiedFrames = 0;
  int rc = sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                     &copiedFrames);
  return rc == SQLITE_OK && logFrames > 0 && logFrames == copiedFrames;
}

bool SqlitePrefBackend::Impl::Write(const PrefMap& changes, const PrefRecords& records) {
  int rc = WriteOnce(changes, records);
  // A full medium: the WAL may have grown only because no checkpoint came yet. Closing would
  // delete it and free that space, so the next frame would save and the one after fail again.
  if ((rc & 0xff) == SQLITE_FULL && CheckpointToReuseWal()) rc = WriteOnce(changes, records);
  if (rc != SQLITE_OK) {
    Disconnect();
    ++stats.failedCommits;
    return false;
  }
  ++stats.commits;
  lastError.clear();
  return true;
}

SqlitePrefBackend::SqlitePrefBackend(std::string path)
    : SqlitePrefBackend(std::move(path), Options()) {}

SqlitePrefBackend::SqlitePrefBackend(std::string path, Options options)
    : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->options = std::move(options);
  impl_->OpenAtStart();
}

SqlitePrefBackend::~SqlitePrefBackend() {
  impl_->Disconnect();
}

PrefMap SqlitePrefBackend::Load() {
  return std::move(impl_->loaded);
}

PrefRecords SqlitePrefBackend::LoadRecords() {
  return std::move(impl_->loadedRecords);
}

bool SqlitePrefBackend::Commit(const PrefMap& changes) {
  return CommitFrame(changes, {});
}

bool SqlitePrefBackend::CommitFrame(const PrefMap& changes, const PrefRecords& records) {
  Impl& m = *impl_;
  if (m.state == State::Detached) return false;
  if (m.state == State::Closed && !m.Reconnect()) {
    ++m.stats.failedCommits;
    return false;
  }
  return m.Write(changes, records);
}

std::string SqlitePrefBackend::Describe() const {
  return impl_->path;
}
std::string SqlitePrefBackend::LastError() const {
  return impl_->lastError;
}
SqlitePrefBackend::State SqlitePrefBackend::state() const {
  return impl_->state;
}
const std::string& SqlitePrefBackend::keptPath() const {
  return impl_->keptPath;
}
const SqlitePrefBackend::Stats& SqlitePrefBackend::stats() const {
  return impl_->stats;
}

}  // namespace engine
