// The store's tables and the checks on a file, shared by the backend and the read-only reader.
#include "engine/prefs/sqlite_store_file.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine::sqlite_store {
namespace {

Check Fail(sqlite3* db, int rc) {
  if ((rc & 0xff) == SQLITE_INTERRUPT)
    return {Verdict::Unavailable, "reading it took longer than the time allowed", rc};
  return {VerdictForError(rc), sqlite3_errmsg(db), sqlite3_extended_errcode(db)};
}

// A preparation that failed with SQLITE_ERROR: the tables do not have the layout this version
// writes.
Check UnexpectedTables(sqlite3* db) {
  return {Verdict::NotAStore, Str("unexpected tables (", sqlite3_errmsg(db), ")")};
}

// Column `column` of the current row as text (empty for NULL).
std::string ColumnText(sqlite3_stmt* row, int column) {
  const unsigned char* t = sqlite3_column_text(row, column);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(row, column))
           : std::string();
}

// Runs `sql` and hands each row to `read`, which returns why the row cannot be in a store of
// ours (the file is then NotAStore) or empty. Store when every row read.
template <class ReadRow>
Check ReadRows(sqlite3* db, const char* sql, ReadRow&& read) {
  Statement s;
  int rc = s.Prepare(db, sql);
  if (rc == SQLITE_ERROR) return UnexpectedTables(db);
  if (rc != SQLITE_OK) return Fail(db, rc);
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
    if (std::string why = read(s.get()); !why.empty()) return {Verdict::NotAStore, std::move(why)};
  if (rc != SQLITE_DONE) return Fail(db, rc);
  return {Verdict::Store, ""};
}

// Runs a transaction that lays out the tables of kSchemaVersion (made in code, never read from a
// file). A failure is rolled back and reported Unavailable: creating or migrating the layout
// says nothing against what the file holds.
Check RunLayoutScript(sqlite3* db, const std::string& sql) {
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return {Verdict::Store, "", 0, kSchemaVersion};
  Check failed = Fail(db, rc);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  failed.verdict = Verdict::Unavailable;
  return failed;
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

// The columns of every schema version, in table and column order: a column is there from
// version `since` on. The tables are created from these rows and a file's schema must match the
// rows of its version, so adding a version is adding rows (and its migration).
struct ColumnLayout {
  int since;
  const char* table;
  const char* column;
  const char* definition;  // type and constraints, as in CREATE TABLE
};
constexpr ColumnLayout kLayout[] = {
    {1, "meta", "key", "TEXT PRIMARY KEY"},
    {1, "meta", "value", ""},
    {1, "prefs", "key", "TEXT PRIMARY KEY"},
    {1, "prefs", "type", "INT NOT NULL CHECK(type IN (0, 1))"},
    {1, "prefs", "value", ""},
    {2, "records", "name", "TEXT PRIMARY KEY"},
    {2, "records", "data", "BLOB NOT NULL"},
};
constexpr const char* kMetaTable = "meta";

// The tables of `version` with their CREATE TABLE text, in kLayout's order.
std::vector<std::pair<std::string, std::string>> TablesOf(int version) {
  std::vector<std::pair<std::string, std::string>> tables;
  for (const ColumnLayout& c : kLayout) {
    if (c.since > version) continue;
    if (tables.empty() || tables.back().first != c.table)
      tables.push_back({c.table, Str("CREATE TABLE ", c.table, "(")});
    else
      tables.back().second += ", ";
    std::string& sql = tables.back().second;
    sql += c.column;
    if (*c.definition) sql += Str(" ", c.definition);
  }
  for (auto& table : tables) table.second += ")";
  return tables;
}

// Whitespace runs become one space, and none is kept beside punctuation: "a ( b,c )" and
// "a(b, c)" read the same. Everything else, case and quotes included, must match.
std::string Normalized(std::string_view sql) {
  std::string out;
  bool space = false;
  auto punctuation = [](char c) { return std::strchr("(),;", c) != nullptr; };
  for (char c : sql) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = true;
      continue;
    }
    if (space && !out.empty() && !punctuation(out.back()) && !punctuation(c)) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

struct SchemaRow {
  std::string type, name, table, sql;
  bool hasSql = false;
};

// sqlite_schema read as rows of data; nothing in it is run.
int ReadSchemaRows(sqlite3* db, std::vector<SchemaRow>& rows) {
  Statement s;
  int rc = s.Prepare(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY rowid");
  if (rc != SQLITE_OK) return rc;
  sqlite3_stmt* row = s.get();
  while ((rc = sqlite3_step(row)) == SQLITE_ROW)
    rows.push_back({ColumnText(row, 0), ColumnText(row, 1), ColumnText(row, 2), ColumnText(row, 3),
                    sqlite3_column_type(row, 3) != SQLITE_NULL});
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The one reason `rows` are not exactly the tables of `version` (with the indexes SQLite makes
// for their keys, which have no text), or empty. `only` limits the look to one table.
std::string LayoutMismatch(const std::vector<SchemaRow>& rows, int version,
                           const char* only = nullptr) {
  const auto expected = TablesOf(version);
  auto find = [&](const std::string& name) -> const std::string* {
    for (const auto& [table, sql] : expected)
      if (table == name && (!only || name == only)) return &sql;
    return nullptr;
  };
  size_t found = 0;
  for (const SchemaRow& row : rows) {
    if (only && row.table != only) continue;
    if (row.type == "index" && !row.hasSql && find(row.table)) continue;
    const std::string* sql =
        row.type == "table" && row.name == row.table ? find(row.name) : nullptr;
    if (!sql) return Str("an unexpected ", row.type, " ", row.name);
    if (!row.hasSql || Normalized(row.sql) != Normalized(*sql))
      return Str("table ", row.name, " is not laid out as version ", version, " lays it out");
    ++found;
  }
  size_t wanted = only ? 1 : expected.size();
  return found == wanted ? std::string() : Str("tables missing for version ", version);
}

Check CheckSchemaVersion(sqlite3* db) {
  Statement s;
  int rc = s.Prepare(db, "SELECT value FROM meta WHERE key = 'schema_version'");
  if (rc != SQLITE_OK) return Fail(db, rc);
  rc = sqlite3_step(s.get());
  if (rc == SQLITE_DONE) return {Verdict::NotAStore, "no schema version"};
  if (rc != SQLITE_ROW) return Fail(db, rc);
  if (sqlite3_column_type(s.get(), 0) != SQLITE_INTEGER)
    return {Verdict::NotAStore, "a schema version that is not a number"};
  int64_t version = sqlite3_column_int64(s.get(), 0);
  if (version > kSchemaVersion)
    return {Verdict::Newer,
            Str("written with schema version ", version, "; this build reads versions up to ",
                kSchemaVersion),
            0, int(std::min<int64_t>(version, std::numeric_limits<int>::max()))};
  if (version < 1) return {Verdict::NotAStore, Str("schema version ", version)};
  return {Verdict::Store, "", 0, int(version)};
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

namespace {
// The exclusive lock that keeps the WAL's index in memory needs a file open for writing; the
// connection still changes nothing: no statement may write (query_only) and closing it neither
// checkpoints nor removes the -wal.
int OpenPrivate(Connection& db, const std::string& path, const char* vfs) {
  int rc = db.Open(path, SQLITE_OPEN_READWRITE, vfs);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Exclusive before the first read: SQLite then never maps the -shm.
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db.get(), "PRAGMA query_only=1; PRAGMA locking_mode=EXCLUSIVE", nullptr,
                      nullptr, nullptr);
  return rc;
}
}  // namespace

int OpenReadOnly(Connection& db, const std::string& path, const char* vfs, ReadMode mode) {
  if (mode == ReadMode::Private) return OpenPrivate(db, path, vfs);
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
  int rc = sqlite3_open_v2(filename.c_str(), &db_, flags, vfs);
  SetBudget(kReadBudgetMs);
  // Every 1000 virtual-machine steps: a clock read costs well under a microsecond there.
  if (db_) sqlite3_progress_handler(db_, 1000, &Connection::PastDeadline, this);
  return rc;
}

void Connection::Close() {
  // With statements still alive, close_v2 puts the real close off until they are finalized, where
  // sqlite3_close would refuse with SQLITE_BUSY. Clearing db_ lets the destructor call Close
  // again.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

namespace {
int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void Connection::SetBudget(int ms) {
  deadlineNs_ = SteadyNowNs() + int64_t(ms) * 1'000'000;
}

int Connection::PastDeadline(void* connection) {
  return SteadyNowNs() > static_cast<Connection*>(connection)->deadlineNs_ ? 1 : 0;
}

Verdict VerdictForError(int rc) {
  // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
  // & 0xff is 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::NotAStore
                                                               : Verdict::Unavailable;
}

Check CheckFile(sqlite3* db) {
  std::vector<SchemaRow> rows;
  int rc = ReadSchemaRows(db, rows);
  if (rc != SQLITE_OK) return Fail(db, rc);
  if (rows.empty()) return {Verdict::Empty, ""};

  int64_t applicationId = 0;
  rc = QueryInt(db, "PRAGMA application_id", applicationId);
  if (rc != SQLITE_ROW) return Fail(db, rc);
  if (applicationId != kApplicationId) return {Verdict::NotAStore, "another program's database"};

  // meta is read only once it is the plain table every version has (a view or a trigger there
  // would run stored text).
  if (std::string why = LayoutMismatch(rows, kSchemaVersion, kMetaTable); !why.empty())
    return {Verdict::NotAStore, "no schema version (" + why + ")"};
  Check version = CheckSchemaVersion(db);
  if (version.verdict != Verdict::Store) return version;
  if (std::string why = LayoutMismatch(rows, version.version); !why.empty())
    return {Verdict::NotAStore, why};

  Statement quick;
  rc = quick.Prepare(db, "PRAGMA quick_check");
  if (rc != SQLITE_OK) return Fail(db, rc);
  rc = sqlite3_step(quick.get());
  if (rc != SQLITE_ROW) return Fail(db, rc);
  std::string result(reinterpret_cast<const char*>(sqlite3_column_text(quick.get(), 0)));
  if (result != "ok") return {Verdict::NotAStore, "damaged (" + result + ")"};
  return version;
}

namespace {

// SQLITE_ERROR on preparing: the tables do not have the layout this version writes.
Check CanPrepare(sqlite3* db, const char* sql) {
  Statement s;
  int rc = s.Prepare(db, sql);
  if (rc == SQLITE_ERROR) return UnexpectedTables(db);
  if (rc != SQLITE_OK) return Fail(db, rc);
  return {Verdict::Store, ""};
}

}  // namespace

Check ReadStore(sqlite3* db, PrefMap& out, PrefRecords& records) {
  Check file = CheckFile(db);
  if (file.verdict != Verdict::Store) return file;
  Check c = CanPrepare(db, kUpsertSql);
  if (c.verdict != Verdict::Store) return c;
  PrefRecords read;
  if (file.version >= 2) {
    c = CanPrepare(db, kRecordUpsertSql);
    if (c.verdict == Verdict::Store) c = LoadRecords(db, read);
    if (c.verdict != Verdict::Store) return c;
  }
  c = LoadValues(db, out);
  if (c.verdict != Verdict::Store) return c;
  records = std::move(read);
  return file;
}

// The copy is rolled back by SQLite's own recovery, which a read-only connection may not run,
// and judged as the file would be once rolled back; the pair itself stays byte for byte.
Check JudgeRolledBackCopy(const std::string& path, PrefMap& values, PrefRecords& records) {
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
    Connection writer;
    if (writer.Open(copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
      sqlite3_exec(writer.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  Connection db;
  int rc = OpenReadOnly(db, copy, nullptr,
                        HasLiveSidecar(copy) ? ReadMode::Locking : ReadMode::Immutable);
  if (rc != SQLITE_OK) return {VerdictForError(rc), db.Error(), rc};
  PrefMap read;
  PrefRecords readRecords;
  Check c = ReadStore(db.get(), read, readRecords);
  if (c.verdict == Verdict::Store) {
    values = std::move(read);
    records = std::move(readRecords);
  }
  return c;
}

bool EmptyFileBesideWal(const std::string& path) {
  struct stat st, wal;
  // Here stat follows symbolic links, because the size of the real file counts. If either call
  // fails, the answer is false.
  return ::stat(path.c_str(), &st) == 0 && st.st_size == 0 &&
         ::stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
}

Check LoadValues(sqlite3* db, PrefMap& out) {
  PrefMap values;
  Check c = ReadRows(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return std::string("a key that is not text");
    std::string key = ColumnText(row, 0);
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
    if (!fits) return Str("key \"", key, "\" has a value of no known type");
    values.insert_or_assign(std::move(key), v);
    return std::string();
  });
  if (c.verdict == Verdict::Store) out = std::move(values);
  return c;
}

Check CreateSchema(sqlite3* db) {
  static const std::string sql = [] {
    std::string text = "BEGIN IMMEDIATE;";
    for (const auto& [table, create] : TablesOf(kSchemaVersion)) text += create + ";";
    text += Str("INSERT INTO meta(key, value) VALUES('schema_version', ", kSchemaVersion,
                ");PRAGMA application_id = ", kApplicationId, ";COMMIT;");
    return text;
  }();
  // Whatever went wrong, the file held nothing yet: never call it damaged.
  return RunLayoutScript(db, sql);
}

Check LoadRecords(sqlite3* db, PrefRecords& out) {
  PrefRecords records;
  Check c = ReadRows(db, "SELECT name, data FROM records", [&](sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT)
      return std::string("a record name that is not text");
    std::string name = ColumnText(row, 0);
    if (sqlite3_column_type(row, 1) != SQLITE_BLOB)
      return Str("record \"", name, "\" holds no bytes");
    // An empty BLOB reads back as a null pointer with no bytes.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(row, 1));
    const int size = sqlite3_column_bytes(row, 1);
    records.insert_or_assign(std::move(name), data ? std::string(data, size) : std::string());
    return std::string();
  });
  if (c.verdict == Verdict::Store) out = std::move(records);
  return c;
}

Check MigrateSchema(sqlite3* db, int from) {
  if (from >= kSchemaVersion) return {Verdict::Store, "", 0, from};
  const auto old = TablesOf(from);
  std::string sql = "BEGIN IMMEDIATE;";
  for (const auto& table : TablesOf(kSchemaVersion)) {
    const bool existed =
        std::any_of(old.begin(), old.end(), [&](const auto& t) { return t.first == table.first; });
    if (!existed) sql += table.second + ";";
  }
  sql += Str("UPDATE meta SET value = ", kSchemaVersion, " WHERE key = 'schema_version';COMMIT;");
  // The file was read whole as a store of `from`: a write that failed proves nothing against it.
  return RunLayoutScript(db, sql);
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
