// Internal to engine/prefs: the on-disk layout of a preference store and the checks that tell a
// store from any other file. It includes SQLite, so only this module's .cpp files include it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "engine/prefs/pref_store.h"

namespace engine::sqlite_store {

// Version 1: meta(key, value) holding schema_version, and prefs(key, type, value) where type 0
// is an int (value INTEGER) and type 1 a float (value REAL, the float widened exactly; a NaN,
// which SQLite would turn into NULL, is a 4-byte big-endian BLOB of its bits). Version 2 adds
// records(name, data): named BLOBs beside the keys, committed with them. The columns of
// every version are rows of one table in sqlite_store_file.cpp (kLayout): a later version adds
// its rows there and migrates older files in OpenStore's place for it. meta keeps its layout in
// every version, so that any build can read which version wrote a file.
inline constexpr int kSchemaVersion = 2;
// "FLPR" in the header's application_id, so tools such as file(1) can name the file.
inline constexpr int kApplicationId = 0x464c5052;

// Owns a prepared statement; finalizing before the connection closes keeps close_v2 prompt.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept;
  ~Statement() { sqlite3_finalize(stmt_); }
  // SQLite's result code; the statement stays empty on failure.
  int Prepare(sqlite3* db, const char* sql);
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Owns a connection; closes it with sqlite3_close_v2.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }
  // Opens `filename` (a path, or a file: URI when `flags` has SQLITE_OPEN_URI), with the time
  // budget set to kReadBudgetMs.
  int Open(const std::string& filename, int flags, const char* vfs);
  void Close();
  // Statements from now on stop once `ms` milliseconds have passed.
  void SetBudget(int ms);
  sqlite3* get() const { return db_; }
  std::string Error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

 private:
  static int PastDeadline(void* connection);
  sqlite3* db_ = nullptr;
  int64_t deadlineNs_ = 0;  // steady clock
};

// Read-only connections, which create and change nothing in the store (with Locking, SQLite may
// add -wal/-shm files beside it). Locking takes part in SQLite's locks and sees only committed
// frames; Immutable reads the file alone, which is the whole store when no -wal or -journal file
// is beside it, and needs no -wal/-shm (a read-only medium, a listing that must leave no trace).
// Private reads the file and its -wal with the WAL's index in memory, so it needs no -shm (a
// full medium cannot make one) and shuts other readers out while it reads: only for a session
// that holds the store's lock.
enum class ReadMode { Locking, Immutable, Private };
int OpenReadOnly(Connection& db, const std::string& path, const char* vfs, ReadMode mode);
// A -wal or -journal file beside `path`: someone may be writing, or a crash left frames there.
bool HasLiveSidecar(const std::string& path);

// What a look at an opened file found.
enum class Verdict {
  Store,        // a valid store of this version
  Empty,        // no tables at all (a new or zero-length file): nothing in it to lose
  NotAStore,    // garbage, damaged, another program's database or a layout no version wrote
  Newer,        // a store of a schema version this build does not know yet: not ours to change
  Unavailable,  // could not be read right now (I/O error, locked, too slow): proves nothing
};
struct Check {
  Verdict verdict = Verdict::Unavailable;
  std::string reason;  // for messages: "file is not a database", "schema version 2, ..."
  int code = 0;        // SQLite's extended result code when a call failed
  int version = 0;     // the file's schema version, once read
};

// Every statement on a connection stops with SQLITE_INTERRUPT once its time budget is spent, so
// no file (a huge or hostile one) can hang a session or the listing. Each step sets a budget.
inline constexpr int kReadBudgetMs = 10'000;   // judging and reading a file at open
inline constexpr int kCommitBudgetMs = 2'000;  // one frame's transaction

// The commit's one data statement; a file whose tables cannot take it is not a store of ours.
inline constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The commit's statement for records (from version 2 on).
inline constexpr const char* kRecordUpsertSql =
    "INSERT INTO records(name, data) VALUES(?1, ?2) "
    "ON CONFLICT(name) DO UPDATE SET data = excluded.data";

// NOTADB and CORRUPT say the bytes are bad; every other failure may pass.
Verdict VerdictForError(int rc);
// The header id, meta's layout and the schema version, then the whole schema compared with the
// layout of that version as data (the stored text is never run), then PRAGMA quick_check. Reads
// only.
Check CheckFile(sqlite3* db);
// CheckFile, that the tables take the commit's statements (prepared, never run), then every
// value and (from version 2 on) every record: what the game and the listing both call a store.
// Reads only.
Check ReadStore(sqlite3* db, PrefMap& out, PrefRecords& records);
// A crash during a rollback-journal transaction (the first open's switch to WAL is one) left a
// hot journal that a read-only connection may not roll back.
inline bool NeedsRollback(const Check& c) {
  return c.code == SQLITE_READONLY_ROLLBACK;
}
// The file with its hot -journal copied to a scratch folder, rolled back there and read: what the
// file holds once rolled back, learned without changing it (a rollback deletes the journal, and a
// file that is not a store must be kept aside with it).
Check JudgeRolledBackCopy(const std::string& path, PrefMap& values, PrefRecords& records);
// A zero-length file beside a non-empty -wal: SQLite would delete that WAL on open, so the pair
// is kept aside (by the game) or refused (by the listing) instead.
bool EmptyFileBesideWal(const std::string& path);
// Every row of prefs; a row of an unknown type or with a value that does not fit its type makes
// the file NotAStore, as a store this code wrote cannot contain one.
Check LoadValues(sqlite3* db, PrefMap& out);
// Every row of records: a text name and a BLOB; anything else makes the file NotAStore.
Check LoadRecords(sqlite3* db, PrefRecords& out);
// Creates the tables of kSchemaVersion in an Empty file, in one transaction.
Check CreateSchema(sqlite3* db);
// Brings a store of version `from` (as CheckFile read it) to kSchemaVersion in one transaction:
// the tables that later versions add, and the version row. The keys stay as they are; a kill
// or a failure leaves the file at its old version, whole.
Check MigrateSchema(sqlite3* db, int from);

// The value column for `v` bound at `index` of `stmt`.
int BindValue(sqlite3_stmt* stmt, int index, const PrefValue& v);

}  // namespace engine::sqlite_store
