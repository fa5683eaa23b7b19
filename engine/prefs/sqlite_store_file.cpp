// The store's tables and the checks on a file, shared by the backend and the read-only reader.
#include "engine/prefs/sqlite_store_file.h"

#include <sys/stat.h>

#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"

namespace engine::sqlite_store {
namespace {

// The text and extended code come from the connection, not from rc, so this must run before
// another call on db replaces them. The result code itself just picks the verdict.
Check Fail(sqlite3* db, int rc) {
  return {VerdictForError(rc), sqlite3_errmsg(db), sqlite3_extended_errcode(db)};
}

// A one-row, one-column query; rc is SQLITE_ROW when the value is there.
int QueryInt(sqlite3* db, const char* sql, int64_t& value) {
  // On any result but SQLITE_ROW, value keeps what the caller put there. Callers therefore compare
  // with SQLITE_ROW, which sends a failed prepare and a query without rows down the same error
  // path.
  Statement s;
  int rc = s.Prepare(db, sql);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) value = sqlite3_column_int64(s.get(), 0);
  return rc;
}

Check CheckSchemaVersion(sqlite3* db) {
  Statement s;
  int rc = s.Prepare(db, "SELECT value FROM meta WHERE key = 'schema_version'");
  // SQLITE_ERROR here is "no such table/column": a database laid out by someone else.
  if (rc == SQLITE_ERROR)
    return {Verdict::NotAStore, "no schema version (" + std::string(sqlite3_errmsg(db)) + ")"};
  if (rc != SQLITE_OK) return Fail(db, rc);
  rc = sqlite3_step(s.get());
  if (rc == SQLITE_DONE) return {Verdict::NotAStore, "no schema version"};
  if (rc != SQLITE_ROW) return Fail(db, rc);
  // The value column of meta has no declared type, so a version stored as the text '1' stays text.
  // Without this test sqlite3_column_int64 would convert it to 1 and let the file through.
  if (sqlite3_column_type(s.get(), 0) != SQLITE_INTEGER)
    return {Verdict::NotAStore, "a schema version that is not a number"};
  // Compared at 64 bits: 4294967297 narrowed to an int would become 1 and pass for the current
  // version.
  int64_t version = sqlite3_column_int64(s.get(), 0);
  if (version != kSchemaVersion)
    return {Verdict::NotAStore,
            Str("schema version ", version, "; this build reads version ", kSchemaVersion)};
  return {Verdict::Store, ""};
}

bool DecodeInt(sqlite3_value* value, int32_t& out) {
  if (sqlite3_value_type(value) != SQLITE_INTEGER) return false;
  int64_t v = sqlite3_value_int64(value);
  // SQLite integers have up to 64 bits, so the range is tested before the cast: 2147483647 fits,
  // 2147483648 is refused. On refusal out is left alone.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(v);
  return true;
}

// REAL is what this code writes; an INTEGER can only come from a hand edit and means its number.
bool DecodeFloat(sqlite3_value* value, float& out) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_FLOAT:
      // A float widened to double by BindValue narrows back to exactly the same float.
      out = static_cast<float>(sqlite3_value_double(value));
      return true;
    case SQLITE_INTEGER:
      out = static_cast<float>(sqlite3_value_int64(value));
      return true;
    case SQLITE_BLOB: {
      // The length is checked before the four bytes are read, as a blob may have any size,
      // including zero.
      if (sqlite3_value_bytes(value) != 4) return false;
      const auto* b = static_cast<const unsigned char*>(sqlite3_value_blob(value));
      // Undoes the byte order of BindValue: 7F C0 00 00 becomes 0x7FC00000, a quiet NaN. Going
      // through the bits keeps the NaN's payload.
      uint32_t bits =
          uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
      out = std::bit_cast<float>(bits);
      return true;
    }
    default:
      return false;
  }
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
  // present.
  return ::lstat(path.c_str(), &st) == 0;
}

// A file: URI for `path`; every byte outside the unreserved set and '/' is %-escaped, so '?',
// '#' and '%' in file names stay part of the name.
std::string FileUri(const std::string& path) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).string();
  if (ec) absolute = path;
  std::string uri = "file://";
  // The unsigned type matters: std::isalnum is undefined for negative values, and c >> 4 must stay
  // within 0..15 to index the digits. A space (0x20) becomes "%20" and '?' (0x3F) becomes "%3F".
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += char(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

}  // namespace

int OpenReadOnly(Connection& db, const std::string& path, const char* vfs, ReadMode mode) {
  // The query parameters take effect through SQLITE_OPEN_URI; without that flag the whole text
  // would be taken as a file name. With immutable=1 SQLite skips locking and change detection, so
  // the file must not be written meanwhile.
  std::string uri =
      FileUri(path) + (mode == ReadMode::Immutable ? "?mode=ro&immutable=1" : "?mode=ro");
  return db.Open(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
}

bool HasLiveSidecar(const std::string& path) {
  return Exists(path + "-wal") || Exists(path + "-journal");
}

Statement& Statement::operator=(Statement&& o) noexcept {
  // Without this test a self-assignment would finalize the statement and then lose it.
  if (this != &o) {
    sqlite3_finalize(stmt_);
    stmt_ = o.stmt_;
    o.stmt_ = nullptr;
  }
  return *this;
}

int Statement::Prepare(sqlite3* db, const char* sql) {
  // Lets one Statement be prepared again without a leak; sqlite3_finalize accepts null, so the
  // first use needs no special case.
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
  return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
}

int Connection::Open(const std::string& filename, int flags, const char* vfs) {
  Close();
  // SQLite usually hands back a handle even when opening fails. It is kept so that Error() can
  // read the message, and Close still has to release it.
  return sqlite3_open_v2(filename.c_str(), &db_, flags, vfs);
}

void Connection::Close() {
  // With statements still alive, close_v2 puts the real close off until they are finalized, where
  // sqlite3_close would refuse with SQLITE_BUSY. Clearing db_ lets the destructor call Close
  // again.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

Verdict VerdictForError(int rc) {
  // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
  // & 0xff is 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::NotAStore
                                                               : Verdict::Unavailable;
}

Check CheckFile(sqlite3* db) {
  Statement quick;
  // Opening a database does not read its header, so a file of garbage is first noticed here, as
  // SQLITE_NOTADB.
  int rc = quick.Prepare(db, "PRAGMA quick_check");
  if (rc != SQLITE_OK) return Fail(db, rc);
  rc = sqlite3_step(quick.get());
  if (rc != SQLITE_ROW) return Fail(db, rc);
  std::string result(reinterpret_cast<const char*>(sqlite3_column_text(quick.get(), 0)));
  // A sound file gives the single row "ok". A damaged one gives a row per problem, of which the
  // first goes into the reason.
  if (result != "ok") return {Verdict::NotAStore, "damaged (" + result + ")"};

  int64_t tables = 0;
  rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables);
  if (rc != SQLITE_ROW) return Fail(db, rc);
  // This comes before the id test because a new file has application_id 0 and would otherwise be
  // called another program's database.
  if (tables == 0) return {Verdict::Empty, ""};

  int64_t applicationId = 0;
  rc = QueryInt(db, "PRAGMA application_id", applicationId);
  if (rc != SQLITE_ROW) return Fail(db, rc);
  if (applicationId != kApplicationId) return {Verdict::NotAStore, "another program's database"};
  return CheckSchemaVersion(db);
}

// A read-only connection ignores a CHECK constraint it cannot resolve, where a read-write one
// calls the whole schema malformed and can never commit. Each statement of the schema is run
// again in a scratch database in memory, so a read-only look judges the text as a writer would.
Check CheckSchemaText(sqlite3* db) {
  Statement s;
  // Rowid order replays the statements as they were created, so a table comes before its indexes.
  // Rows with NULL sql are the automatic indexes, such as those of TEXT PRIMARY KEY, which CREATE
  // TABLE makes again.
  int rc = s.Prepare(db, "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid");
  if (rc != SQLITE_OK) return Fail(db, rc);
  Connection scratch;
  if (scratch.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK)
    return {Verdict::Unavailable, scratch.Error()};
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    if (sqlite3_exec(scratch.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      return {Verdict::NotAStore, "damaged schema (" + scratch.Error() + ")"};
  }
  if (rc != SQLITE_DONE) return Fail(db, rc);
  return {Verdict::Store, ""};
}

Check ReadStore(sqlite3* db, PrefMap& out) {
  Check c = CheckFile(db);
  if (c.verdict != Verdict::Store) return c;
  c = CheckSchemaText(db);
  if (c.verdict != Verdict::Store) return c;
  Statement upsert;
  // Compiling resolves the table, its three columns and the unique key that ON CONFLICT(key)
  // needs. This works on a read-only connection, where running the statement would fail.
  int rc = upsert.Prepare(db, kUpsertSql);
  // SQLITE_ERROR: the tables do not have the layout this version writes.
  if (rc == SQLITE_ERROR)
    return {Verdict::NotAStore, "unexpected tables (" + std::string(sqlite3_errmsg(db)) + ")"};
  if (rc != SQLITE_OK) return Fail(db, rc);
  return LoadValues(db, out);
}

bool EmptyFileBesideWal(const std::string& path) {
  struct stat st, wal;
  // Here stat follows symbolic links, because the size of the real file counts. If either call
  // fails, the answer is false.
  return ::stat(path.c_str(), &st) == 0 && st.st_size == 0 &&
         ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
}

Check LoadValues(sqlite3* db, PrefMap& out) {
  Statement s;
  int rc = s.Prepare(db, "SELECT key, type, value FROM prefs");
  if (rc == SQLITE_ERROR)
    return {Verdict::NotAStore, "unexpected tables (" + std::string(sqlite3_errmsg(db)) + ")"};
  if (rc != SQLITE_OK) return Fail(db, rc);
  // Rows gather in a local map, so a bad row or a read error halfway leaves the caller's map
  // unchanged.
  PrefMap values;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = s.get();
    // SQLite lets a TEXT PRIMARY KEY column hold NULL or a blob, so the declared type alone does
    // not promise text.
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT)
      return {Verdict::NotAStore, "a key that is not text"};
    // The explicit length keeps a key that contains a NUL character whole.
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                    sqlite3_column_bytes(row, 0));
    // A type that is not an integer becomes -1, which matches neither branch below, so fits stays
    // false and the row is refused.
    int64_t type =
        sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;
    PrefValue v;
    bool fits = false;
    if (type == int64_t(PrefValue::Type::Int)) {
      v.type = PrefValue::Type::Int;
      fits = DecodeInt(sqlite3_column_value(row, 2), v.i);
    } else if (type == int64_t(PrefValue::Type::Float)) {
      v.type = PrefValue::Type::Float;
      fits = DecodeFloat(sqlite3_column_value(row, 2), v.f);
    }
    if (!fits) return {Verdict::NotAStore, "key \"" + key + "\" has a value of no known type"};
    values.insert_or_assign(std::move(key), v);
  }
  if (rc != SQLITE_DONE) return Fail(db, rc);
  out = std::move(values);
  return {Verdict::Store, ""};
}

Check CreateSchema(sqlite3* db) {
  // BEGIN IMMEDIATE takes the write lock before the first table is made, so two processes cannot
  // lay out the same file at once. The application id is set inside the transaction, so a rollback
  // takes it back with the tables.
  static const std::string sql = Str(
      "BEGIN IMMEDIATE;"
      "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
      "INSERT INTO meta(key, value) VALUES('schema_version', ",
      kSchemaVersion,
      ");"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INT NOT NULL CHECK(type IN (0, 1)), value);"
      "PRAGMA application_id = ",
      kApplicationId,
      ";"
      "COMMIT;");
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return {Verdict::Store, ""};
  // Taken before the ROLLBACK, which would replace the connection's error message.
  Check failed = Fail(db, rc);
  // SQLite rolls back by itself after some errors; autocommit is then on again and a second
  // ROLLBACK would itself be an error.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  // Whatever went wrong, the file held nothing yet: never call it damaged.
  failed.verdict = Verdict::Unavailable;
  return failed;
}

int BindValue(sqlite3_stmt* stmt, int index, const PrefValue& v) {
  if (v.type == PrefValue::Type::Int) return sqlite3_bind_int(stmt, index, v.i);
  // Infinities take this path too, as SQLite stores them as REAL.
  if (!std::isnan(v.f)) return sqlite3_bind_double(stmt, index, double(v.f));
  uint32_t bits = std::bit_cast<uint32_t>(v.f);
  std::array<unsigned char, 4> b{uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8),
                                 uint8_t(bits)};
  // SQLITE_TRANSIENT makes SQLite copy the bytes now, since b is gone once this returns, before
  // the statement is stepped.
  return sqlite3_bind_blob(stmt, index, b.data(), int(b.size()), SQLITE_TRANSIENT);
}

}  // namespace engine::sqlite_store
