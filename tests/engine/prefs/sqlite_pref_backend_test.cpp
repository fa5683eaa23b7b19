// SqlitePrefBackend: values across restarts, files that are not stores, and failing media.
#include "engine/prefs/sqlite_pref_backend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <bit>
#include <climits>
#include <functional>
#include <limits>
#include <map>
#include <regex>

#include "engine/prefs/fault_vfs.h"
#include "engine/prefs/pref_file_reader.h"
#include "engine/prefs/sqlite_store_file.h"
#include "engine/prefs/store_lock.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

using prefs_test::CountLog;
using prefs_test::Open;
using prefs_test::Opened;
using prefs_test::PrefsTest;
using prefs_test::Query;
using prefs_test::RandomBytes;
using prefs_test::ReadBytes;
using prefs_test::WriteBytes;
using State = SqlitePrefBackend::State;

SqlitePrefBackend::Options WithFaults() {
  return {.vfs = FaultVfs::Name()};
}

// Compares representation rather than value: -0.0f and 0.0f differ here although they compare
// equal, and a NaN matches itself when its payload is unchanged.
uint32_t Bits(float f) {
  return std::bit_cast<uint32_t>(f);
}

// --- values across a restart ------------------------------------------------------------------

class SqliteBackendTest : public PrefsTest {};

// Three of the six keys differ only in case, so the size check after the restart would show it if
// any two were merged. The fallback 42 is none of the stored values, so a lost key cannot pass for
// a saved one.
TEST_F(SqliteBackendTest, IntsSurviveARestartExactlyAndKeysAreCaseSensitive) {
  const std::pair<const char*, int> values[] = {{"Money", 1500},  {"money", -3},
                                                {"MONEY", 0},     {"Min", INT_MIN},
                                                {"Max", INT_MAX}, {"Zone.3.level", 7}};
  {
    // The inner scope destroys the store and closes the file, which makes the second Open read
    // what is on disk rather than what is in memory.
    Opened o = Open(path);
    for (auto [key, v] : values) o.store->SetInt(key, v);
    ASSERT_TRUE(o.store->Commit());
  }
  Opened o = Open(path);
  EXPECT_EQ(o.store->values().size(), std::size(values));
  for (auto [key, v] : values) EXPECT_EQ(o.store->GetInt(key, 42), v) << key;
}

TEST_F(SqliteBackendTest, FloatsSurviveARestartBitForBit) {
  const float floats[] = {0.1f,
                          1.0f / 3,
                          -0.0f,
                          0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::bit_cast<float>(0x7fc01234u),   // quiet NaN with a payload
                          std::bit_cast<float>(0xff800001u)};  // signalling NaN, sign set
  {
    Opened o = Open(path);
    for (size_t i = 0; i < std::size(floats); ++i) o.store->SetFloat(Str("f", i), floats[i]);
    ASSERT_TRUE(o.store->Commit());
  }
  Opened o = Open(path);
  for (size_t i = 0; i < std::size(floats); ++i) {
    // Checked on its own so that a missing key is reported as missing and not as a float that came
    // back as 42.
    ASSERT_TRUE(o.store->HasKey(Str("f", i)));
    EXPECT_EQ(Bits(o.store->GetFloat(Str("f", i), 42)), Bits(floats[i])) << "f" << i;
  }
}

TEST_F(SqliteBackendTest, AbsentKeysAndTheOtherTypeReadTheDefaultAfterARestart) {
  {
    Opened o = Open(path);
    o.store->SetInt("Count", 5);
    o.store->SetFloat("Speed", 2.5f);
    o.store->SetInt("Changes", 1);
    o.store->Commit();
    // No Commit follows, so closing the store has to save this. The checks for 0.25 and for the
    // int default show that the new type replaces the old entry.
    o.store->SetFloat("Changes", 0.25f);  // a later frame changes the key's type
  }
  Opened o = Open(path);
  EXPECT_FALSE(o.store->HasKey("count"));
  EXPECT_EQ(o.store->GetInt("Absent", 77), 77);
  // The key exists as an int, but asking for the other type gives the caller's default: no 5 turns
  // into 5.0f.
  EXPECT_EQ(o.store->GetFloat("Count", 1.5f), 1.5f);
  EXPECT_EQ(o.store->GetInt("Speed", -1), -1);
  EXPECT_EQ(o.store->GetFloat("Changes"), 0.25f);
  EXPECT_EQ(o.store->GetInt("Changes", -1), -1);
}

TEST_F(SqliteBackendTest, CreatesTheFolderAVersionedSchemaAndAWalFile) {
  std::string nested = (dir / "a" / "b" / "progress.sqlite").string();
  Opened o = Open(nested);
  EXPECT_EQ(o.backend->state(), State::Open);
  o.store->SetInt("x", 1);
  ASSERT_TRUE(o.store->Commit());
  EXPECT_EQ(Query(nested, "SELECT value FROM meta WHERE key = 'schema_version'"), "2");
  EXPECT_EQ(Query(nested, "SELECT count(*) FROM records"), "0");
  EXPECT_EQ(Query(nested, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Query(nested, "SELECT type || ':' || value FROM prefs WHERE key = 'x'"), "0:1");
  EXPECT_TRUE(o.backend->keptPath().empty());
  EXPECT_EQ(CountLog(LogLevel::Warning), 0);
}

TEST_F(SqliteBackendTest, OnlyFramesWithChangesCallSqlite) {
  Opened o = Open(path);
  // A copy, so it keeps the counts from before the frames while the backend goes on counting.
  auto before = o.backend->stats();
  // With nothing pending, a hundred commits must not add a single statement step.
  for (int frame = 0; frame < 100; ++frame) o.store->Commit();
  EXPECT_EQ(o.backend->stats().statementSteps, before.statementSteps);
  o.store->SetInt("a", 1);
  o.store->SetInt("b", 2);
  o.store->Commit();
  // The total since opening, so the hundred empty frames did not count as commits either.
  EXPECT_EQ(o.backend->stats().commits, 1);
  EXPECT_EQ(o.backend->stats().statementSteps - before.statementSteps, 4)
      << "BEGIN, two upserts, COMMIT";
}

// --- files that are not stores ---------------------------------------------------------------

// Writes the store at `path` through the backend, then closes it (checkpointing the WAL).
void MakeStore(const std::string& path, int keys) {
  Opened o = Open(path);
  for (int i = 0; i < keys; ++i) o.store->SetInt(Str("key.", i), i);
  o.store->Commit();
}

// The CREATE flag serves the case that starts with no file at all. Closing the last connection
// checkpoints the WAL, so an edit to a finished store ends up in the main file, where the byte
// comparison looks for it.
void ExecRaw(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close_v2(db);
}

// One way to spoil the file: make receives the store path and leaves a file there. The name also
// becomes the test's suffix, so it must be unique and made of letters and digits.
struct BrokenCase {
  const char* name;
  std::function<void(const std::string&)> make;
};
// GoogleTest finds this by argument type and prints the name in place of the struct's raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

const BrokenCase kBrokenCases[] = {
    {"Garbage", [](const std::string& p) { WriteBytes(p, RandomBytes(8192, 1)); }},
    {"ShortText", [](const std::string& p) { WriteBytes(p, "these are not the preferences\n"); }},
    {"SqliteMagicThenGarbage",
     [](const std::string& p) {
       WriteBytes(p, std::string("SQLite format 3\0", 16) + RandomBytes(8176, 2));
     }},
    {"TruncatedStore",
     [](const std::string& p) {
       MakeStore(p, 3000);
       std::string bytes = ReadBytes(p);
       WriteBytes(p, bytes.substr(0, bytes.size() / 2));
     }},
    {"AnotherProgramsDatabase",
     [](const std::string& p) {
       ExecRaw(p,
               "CREATE TABLE players(name TEXT, score INT); INSERT INTO players VALUES('ann', 3)");
     }},
    {"SchemaVersionZero",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p, "UPDATE meta SET value = 0 WHERE key = 'schema_version'");
     }},
    // Stored text that would run if the check executed it, or that SQLite itself skips: the
    // layout is judged as data, so each is refused at once instead of hanging the session.
    {"SecondStatementInSchemaText",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p,
               "PRAGMA writable_schema = ON;"
               "UPDATE sqlite_schema SET sql = sql || '; WITH RECURSIVE c(x) AS (SELECT 1 UNION "
               "ALL SELECT x + 1 FROM c) SELECT count(*) FROM c' WHERE name = 'prefs'");
     }},
    {"ViewInPlaceOfMeta",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p,
               "DROP TABLE meta; CREATE VIEW meta(key, value) AS WITH RECURSIVE c(x) AS (SELECT "
               "1 UNION ALL SELECT x + 1 FROM c) SELECT 'schema_version', 1 FROM c "
               "WHERE x < 0");
     }},
    {"TriggerOnTheValues",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p,
               "CREATE TRIGGER mint AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = 1000000 "
               "WHERE key = 'TotalMoney' AND new.key <> 'TotalMoney'; END");
     }},
    {"ExtraColumn",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p, "ALTER TABLE prefs ADD COLUMN note TEXT");
     }},
    {"CheckConstraintChanged",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p,
               "PRAGMA writable_schema = ON;"
               "UPDATE sqlite_schema SET sql = replace(sql, 'IN (0, 1)', 'IN (0, 1, 2)') "
               "WHERE name = 'prefs'");
     }},
    {"FloatStoredAsText",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p, "INSERT INTO prefs VALUES('Speed', 1, 'fast')");
     }},
    {"RecordHoldingText",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p, "INSERT INTO records VALUES('world.money', 'ten notes')");
     }},
    {"Version2WithoutItsRecords",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p, "DROP TABLE records");
     }},
    // A TEXT column keeps a BLOB as it is: a name of bytes no build of ours writes.
    {"KeyThatIsNotText",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p, "INSERT INTO prefs VALUES(x'546f74616c', 0, 5)");
     }},
    {"RecordNameThatIsNotText",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p, "INSERT INTO records VALUES(x'776f726c64', x'01')");
     }},
    {"IntBeyond32Bits",
     [](const std::string& p) {
       MakeStore(p, 3);
       ExecRaw(p, "INSERT INTO prefs VALUES('Money', 0, 4294967296)");
     }},
};

class BrokenFileTest : public PrefsTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, IsKeptAsideUntouchedAndAFreshStoreStarts) {
  GetParam().make(path);
  // A leftover sidecar would mean that part of the data is outside the main file, and comparing
  // that file alone would prove too little.
  for (const char* sidecar : {"-wal", "-shm"})
    ASSERT_FALSE(std::filesystem::exists(path + sidecar));
  const std::string original = ReadBytes(path);
  // Some cases build their file through a backend first; clearing here makes the warning count
  // below cover the opening of the broken file alone.
  Log::ClearRecent();

  std::string kept;
  {
    Opened o = Open(path);
    // Copied out, because the backend is gone when the scope ends.
    kept = o.backend->keptPath();
    EXPECT_EQ(o.backend->state(), State::Open);
    EXPECT_TRUE(o.store->values().empty());
    o.store->SetInt("Fresh", 1);
    EXPECT_TRUE(o.store->Commit());
  }
  // rfind with position 0 tests for a prefix: it can match only at the very start.
  ASSERT_EQ(kept.rfind(path + ".broken-", 0), 0u) << kept;
  EXPECT_TRUE(std::regex_match(kept.substr(path.size()), std::regex(R"(\.broken-\d{8}-\d{6})")))
      << kept;
  // Wrapped in EXPECT_TRUE so that a failure does not print kilobytes of binary data.
  EXPECT_TRUE(ReadBytes(kept) == original) << "the kept file differs from the original";
  ASSERT_EQ(CountLog(LogLevel::Warning), 1);
  const std::string& line = Log::Recent().front().message;
  EXPECT_NE(line.find(kept), std::string::npos) << line;
  EXPECT_EQ(Log::ErrorCount(), 0);

  // The fresh store must now count as a good one: it loads its value and is not set aside in turn.
  Opened again = Open(path);
  EXPECT_EQ(again.store->GetInt("Fresh"), 1);
  EXPECT_TRUE(again.backend->keptPath().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFileTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The layout is compared as text after normalisation: spacing that SQLite keeps as written (a
// hand-made or migrated file) still reads as the same table.
TEST_F(SqliteBackendTest, SchemaTextDifferingOnlyInSpacingIsAStore) {
  MakeStore(path, 3);
  ExecRaw(path,
          "PRAGMA writable_schema = ON;"
          "UPDATE sqlite_schema SET sql = 'CREATE TABLE prefs ( key TEXT PRIMARY KEY,\n  type INT "
          "NOT NULL CHECK (type IN (0,1)) ,  value )' WHERE name = 'prefs'");
  Opened o = Open(path);
  EXPECT_TRUE(o.backend->keptPath().empty());
  EXPECT_EQ(o.store->GetInt("key.2", -1), 2);
}

// A newer build's store must survive a downgrade: nothing is moved, created or written, and the
// session does not start.
TEST_F(SqliteBackendTest, AStoreOfANewerSchemaVersionIsLeftUntouchedAndTheSessionRefuses) {
  MakeStore(path, 3);
  ExecRaw(path, "UPDATE meta SET value = 7 WHERE key = 'schema_version'");
  const auto before = prefs_test::FileNames(dir);
  const std::string bytes = ReadBytes(path);
  try {
    Open(path);
    ADD_FAILURE() << "the session started on a newer store";
  } catch (const std::runtime_error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("schema version 7"), std::string::npos) << message;
    EXPECT_NE(message.find("up to 2"), std::string::npos) << message;
  }
  EXPECT_EQ(prefs_test::FileNames(dir), before);
  EXPECT_TRUE(ReadBytes(path) == bytes);
}

// Every statement has a time budget: a query that would never end stops with SQLITE_INTERRUPT.
TEST_F(SqliteBackendTest, AQueryStopsOnceItsTimeBudgetIsSpent) {
  sqlite_store::Connection db;
  ASSERT_EQ(db.Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr), SQLITE_OK);
  db.SetBudget(50);
  int rc = sqlite3_exec(db.get(),
                        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                        "SELECT count(*) FROM c",
                        nullptr, nullptr, nullptr);
  EXPECT_EQ(rc, SQLITE_INTERRUPT);
}

// SQLite finds a WAL by the database's name plus "-wal". The sidecars therefore have to take the
// new name along with the file, both to stay usable with it and to keep out of the fresh store.
TEST_F(SqliteBackendTest, SidecarFilesMoveWithTheBrokenFile) {
  WriteBytes(path, RandomBytes(4096, 3));
  WriteBytes(path + "-wal", RandomBytes(5000, 4));
  WriteBytes(path + "-shm", RandomBytes(32768, 5));
  const std::string wal = ReadBytes(path + "-wal");
  Opened o = Open(path);
  ASSERT_FALSE(o.backend->keptPath().empty());
  EXPECT_TRUE(ReadBytes(o.backend->keptPath() + "-wal") == wal);
  EXPECT_TRUE(std::filesystem::exists(o.backend->keptPath() + "-shm"));
  EXPECT_FALSE(ReadBytes(path + "-wal") == wal)
      << "the fresh store must not replay the broken one's WAL";
}

// A kill while a file was being kept aside, at each step: the next session finishes the move, so
// the kept copy has every byte of the file and of its side files, and the fresh store starts
// with no side file of the old one beside it.
TEST_F(SqliteBackendTest, AKeepAsideAKillInterruptedIsFinishedByTheNextSession) {
  const char* sidecars[] = {"-journal", "-wal", "-shm"};
  for (int moved = 0; moved <= 3; ++moved) {
    SCOPED_TRACE(Str(moved, " side files moved before the kill"));
    for (const auto& e : std::filesystem::directory_iterator(dir))
      std::filesystem::remove(e.path());
    std::map<std::string, std::string> original;
    original[""] = RandomBytes(4096, 20);
    for (uint32_t i = 0; i < 3; ++i) original[sidecars[i]] = RandomBytes(3000 + i, 21 + i);
    for (const auto& [suffix, bytes] : original) WriteBytes(path + suffix, bytes);
    // The steps done so far: the second name, then the side files one by one.
    const std::string kept = path + ".broken-20270101-000000";
    ASSERT_EQ(::link(path.c_str(), kept.c_str()), 0);
    for (int i = 0; i < moved; ++i) std::filesystem::rename(path + sidecars[i], kept + sidecars[i]);

    Opened o = Open(path);
    EXPECT_EQ(o.backend->keptPath(), kept);
    EXPECT_EQ(o.backend->state(), State::Open);
    EXPECT_TRUE(o.store->values().empty());
    for (const auto& [suffix, bytes] : original)
      EXPECT_TRUE(ReadBytes(kept + suffix) == bytes) << "kept" << suffix;
    EXPECT_FALSE(ReadBytes(path + "-wal") == original["-wal"]);
    o.store->SetInt("Fresh", 1);
    EXPECT_TRUE(o.store->Commit());
  }
}

// A journal beside a file looks hot to SQLite, and a connection that may write would roll it
// back and delete it: only a store of ours is rolled back, so a broken file keeps its journal.
TEST_F(SqliteBackendTest, ABrokenFileIsKeptWithItsJournalByteForByte) {
  WriteBytes(path, RandomBytes(4096, 30));
  WriteBytes(path + "-journal", RandomBytes(2048, 31));
  const std::string journal = ReadBytes(path + "-journal");
  Opened o = Open(path);
  ASSERT_FALSE(o.backend->keptPath().empty());
  EXPECT_TRUE(ReadBytes(o.backend->keptPath() + "-journal") == journal);
}

TEST_F(SqliteBackendTest, BrokenFilesInARowAreAllKept) {
  std::vector<std::string> kept;
  // The rounds run back to back, so a name taken from the clock alone could repeat; the kept files
  // still need distinct names.
  for (uint32_t round = 0; round < 3; ++round) {
    WriteBytes(path, RandomBytes(1000, 10 + round));
    // Clears what the previous round's fresh store may have left, so it does not mix with the next
    // broken file. Removing a file that is not there is no error.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    Opened o = Open(path);
    kept.push_back(o.backend->keptPath());
  }
  // unique only drops equal neighbours, hence the sort; if it returns the old end, there was no
  // duplicate.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(std::unique(kept.begin(), kept.end()), kept.end()) << "no kept file replaces another";
  for (const std::string& k : kept) EXPECT_EQ(ReadBytes(k).size(), 1000u) << k;
}

// SQLite reads an empty file as an empty database, so there is nothing to set aside and the file
// is used in place.
TEST_F(SqliteBackendTest, AZeroLengthFileBecomesTheStore) {
  WriteBytes(path, "");
  Opened o = Open(path);
  EXPECT_EQ(o.backend->state(), State::Open);
  EXPECT_TRUE(o.backend->keptPath().empty());
  o.store->SetInt("a", 1);
  EXPECT_TRUE(o.store->Commit());
}

// Captured from a first session killed while its new file switched to WAL: the file and a hot
// rollback journal, which a read-only look cannot get past.
TEST_F(SqliteBackendTest, AKillDuringTheFirstOpenLeavesAFileThatOpensAndSaves) {
  const std::filesystem::path fixture =
      std::string(FORGELINE_SOURCE_DIR) + "/tests/engine/prefs/fixtures/first_start_kill";
  // Copies are opened because recovery changes both files. The journal must keep the database's
  // name plus "-journal", or SQLite would not find it and roll back.
  for (const char* name : {"progress.sqlite", "progress.sqlite-journal"})
    std::filesystem::copy_file(fixture / name, dir / name);
  {
    Opened o = Open(path);
    EXPECT_EQ(o.backend->state(), State::Open) << o.backend->LastError();
    EXPECT_TRUE(o.backend->keptPath().empty());
    o.store->SetInt("TotalMoney", 25);
    EXPECT_TRUE(o.store->Commit());
  }
  EXPECT_EQ(CountLog(LogLevel::Warning), 0);
  // The journal is gone once the interrupted change has been rolled back.
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  EXPECT_EQ(Open(path).store->GetInt("TotalMoney"), 0 + 25);
}

TEST_F(SqliteBackendTest, AFolderAtThePathIsLeftAloneAndNothingIsSaved) {
  std::filesystem::create_directories(path);
  WriteBytes(std::filesystem::path(path) / "inside", "x");
  Opened o = Open(path);
  EXPECT_EQ(o.backend->state(), State::Detached);
  o.store->SetInt("a", 1);
  EXPECT_FALSE(o.store->Commit());
  EXPECT_EQ(ReadBytes(std::filesystem::path(path) / "inside"), "x");
  // Beside it only the session's lock.
  EXPECT_EQ(prefs_test::FileNames(dir),
            (std::vector<std::string>{"progress.sqlite", "progress.sqlite.lock"}));
}

TEST_F(SqliteBackendTest, AnUnreadableFileIsKeptAside) {
  if (prefs_test::RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root";
  MakeStore(path, 2);
  // The content cannot be read and so cannot be judged. Renaming needs write access to the folder,
  // not to the file, so setting it aside still works.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  Opened o = Open(path);
  EXPECT_EQ(o.backend->state(), State::Open);
  EXPECT_FALSE(o.backend->keptPath().empty());
}

TEST_F(SqliteBackendTest, AReadOnlyFolderDelaysTheFirstSaveUntilItIsWritable) {
  if (prefs_test::RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root";
  using std::filesystem::perms;
  // Read and execute without write: the folder can be listed and entered, but no file can be
  // created in it.
  std::filesystem::permissions(dir, perms::owner_read | perms::owner_exec);
  Opened o = Open(path);
  EXPECT_EQ(o.backend->state(), State::Closed);
  o.store->SetInt("a", 1);
  EXPECT_FALSE(o.store->Commit());
  std::filesystem::permissions(dir, perms::owner_all);
  // The same store object saves the value that failed before, so Commit has to retry the open and
  // the change has to stay pending.
  EXPECT_TRUE(o.store->Commit());
  EXPECT_EQ(Open(path + "").store->GetInt("a"), 1);
}

// --- one store, one game ---------------------------------------------------------------------

// A second session on a store in use refuses at once, naming the first, and changes no byte of
// any file; the listing still reads the store meanwhile.
TEST_F(SqliteBackendTest, ASecondSessionOnAStoreInUseRefusesAndWritesNothing) {
  Opened first = Open(path);
  first.store->SetInt("TotalMoney", 1'000'000);
  ASSERT_TRUE(first.store->Commit());
  const auto before = prefs_test::FileNames(dir);
  std::map<std::string, std::string> bytes;
  for (const std::string& name : before) bytes[name] = ReadBytes(dir / name);
  try {
    Open(path);
    ADD_FAILURE() << "two sessions opened one store";
  } catch (const StoreInUse& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(Str("pid ", ::getpid())), std::string::npos) << message;
    EXPECT_NE(message.find("engine_tests"), std::string::npos) << "names the command: " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
  }
  EXPECT_EQ(prefs_test::FileNames(dir), before);
  for (const std::string& name : before) EXPECT_TRUE(ReadBytes(dir / name) == bytes[name]) << name;
  EXPECT_EQ(ReadPrefFile(path).values.at("TotalMoney").i, 1'000'000);

  // Once the first session ends, the store is free again.
  first.store.reset();
  Opened next = Open(path);
  EXPECT_EQ(next.store->GetInt("TotalMoney"), 1'000'000);
}

// --- modes of what the store creates --------------------------------------------------------

TEST_F(SqliteBackendTest, FoldersAre0700AndTheStoreAndItsSideFiles0600WhateverTheUmask) {
  struct Umask {
    mode_t old = ::umask(0);
    ~Umask() { ::umask(old); }
  } permissive;
  const std::filesystem::path nested = dir / "data" / "forgeline";
  const std::string store = (nested / "progress.sqlite").string();
  Opened o = Open(store);
  o.store->SetInt("a", 1);
  ASSERT_TRUE(o.store->Commit());
  auto mode = [](const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode(dir / "data"), 0700u);
  EXPECT_EQ(mode(nested), 0700u);
  for (const char* suffix : {"", "-wal", "-shm", ".lock"})
    EXPECT_EQ(mode(store + suffix), 0600u) << suffix;
}

// --- failing media ---------------------------------------------------------------------------

struct FaultCase {
  const char* name;
  MediumFault fault;
  int afterWrites;  // > 0: the commit fails part way through
};
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class FailingMediumTest : public PrefsTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // The injected fault is static state shared by the whole process. Clearing it here also covers a
  // test that left early on a failed ASSERT.
  void TearDown() override {
    FaultVfs::Clear();
    PrefsTest::TearDown();
  }
};

// A frame's 300 changes span several pages, so a fault after a few writes hits mid-commit.
void ChangeManyKeys(PrefStore& store, int frame) {
  // The value depends on the frame, so each call changes all 300 keys; frame 4 gives many.299 the
  // value 4 * 1000 + 299 = 4299.
  for (int i = 0; i < 300; ++i) store.SetInt(Str("many.", i), frame * 1000 + i);
}

TEST_P(FailingMediumTest, CommitsFailWithoutHalfAFrameAndLandOnceTheMediumWorks) {
  Opened o = Open(path, WithFaults());
  o.store->SetInt("Money", 1);
  // The good frame that the file must still hold, alone, after the failures below.
  ASSERT_TRUE(o.store->Commit());

  FaultVfs::Inject(GetParam().fault, GetParam().afterWrites);
  for (int frame = 1; frame <= 4; ++frame) {
    // Failed frames pile up in the store: after frame 4 the pending Money is 1 + 4 = 5, the value
    // expected after the restart.
    o.store->SetInt("Money", 1 + frame);
    ChangeManyKeys(*o.store, frame);
    EXPECT_FALSE(o.store->Commit()) << "frame " << frame;
  }
  EXPECT_GT(FaultVfs::refused(), 0);
  EXPECT_TRUE(o.store->HasPendingChanges());
  // One warning for the four failures in a row, not one per frame.
  EXPECT_EQ(CountLog(LogLevel::Warning), 1);
  // Meanwhile the file holds the last good frame, whole.
  EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Query(path, "SELECT value FROM prefs WHERE key = 'Money'"), "1");
  // Only Money is there, so none of the 300 keys slipped in from a commit that broke off part way.
  EXPECT_EQ(Query(path, "SELECT count(*) FROM prefs"), "1");

  FaultVfs::Clear();
  // One more change after the medium recovers; the next commit has to save it together with the
  // whole backlog.
  o.store->SetFloat("Volume", 0.75f);
  EXPECT_TRUE(o.store->Commit());
  o.store.reset();

  Opened again = Open(path);
  EXPECT_EQ(again.store->GetInt("Money"), 5);
  EXPECT_EQ(again.store->GetInt("many.299"), 4299);
  EXPECT_EQ(again.store->GetFloat("Volume"), 0.75f);
  EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "ok");
}

const FaultCase kFaultCases[] = {
    {"DiskFull", MediumFault::Full, 0},     {"DiskFullMidCommit", MediumFault::Full, 3},
    {"IoError", MediumFault::IoError, 0},   {"IoErrorMidCommit", MediumFault::IoError, 1},
    {"ReadOnly", MediumFault::ReadOnly, 0}, {"ReadOnlyMidCommit", MediumFault::ReadOnly, 2},
};
INSTANTIATE_TEST_SUITE_P(Media, FailingMediumTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 256 KiB medium: the bounded WAL fits beside the store, so thousands of frames save without a
// single failure, even once the medium is full; a frame too large for what is left costs one
// warning, however many frames follow, and no value.
TEST_F(SqliteBackendTest, ASmallMediumHoldsTheWalAndAFullOneCostsOneWarning) {
  // Lifts the process-wide limit even when an ASSERT leaves the test early. Declared before the
  // store, it is destroyed after it, so the store still closes under the limit.
  struct Unlimit {
    ~Unlimit() { FaultVfs::LimitSpace("", 0); }
  } unlimit;
  constexpr int64_t kMedium = 256 * 1024;
  FaultVfs::LimitSpace(dir.string(), kMedium);
  Opened o = Open(path, WithFaults());
  ASSERT_EQ(o.backend->state(), State::Open);
  auto frame = [&](int n) {
    // Money moving between keys, as a payment does; a spread of keys touches several pages.
    o.store->SetInt("TotalMoney", 1'000'000 - n);
    // Each of the 40 zone keys is rewritten once every 40 frames.
    o.store->SetInt(Str("Zone.", n % 40, ".paid"), n);
    return o.store->Commit();
  };
  int failed = 0;
  // Adds 1 for each commit that returns false.
  for (int n = 1; n <= 3000; ++n) failed += !frame(n);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(CountLog(LogLevel::Warning), 0);

  // Someone else fills the medium: the WAL is reused where it lies.
  int64_t used = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) used += e.file_size();
  // The limit now equals the bytes the files already take up, so no file can grow and saving works
  // only by overwriting space already in use.
  FaultVfs::LimitSpace(dir.string(), used);
  for (int n = 3001; n <= 3600; ++n) failed += !frame(n);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(CountLog(LogLevel::Warning), 0);

  // A frame larger than the WAL can hold, then small ones: one warning for all of them.
  for (int i = 0; i < 6000; ++i) o.store->SetInt(Str("Bulk.", i), i);
  EXPECT_FALSE(o.store->Commit());
  for (int n = 3601; n <= 3700; ++n) failed += !frame(n);
  // The 6000 bulk keys stay pending and travel with each later frame, so all 100 small frames from
  // 3601 to 3700 fail as well.
  EXPECT_EQ(failed, 100);
  EXPECT_EQ(CountLog(LogLevel::Warning), 1);

  FaultVfs::LimitSpace(dir.string(), 4 * kMedium);
  // With four times the space, one ordinary frame carries the bulk keys and the hundred failed
  // frames along.
  EXPECT_TRUE(frame(3701));
  o.store.reset();
  Opened again = Open(path);
  EXPECT_EQ(again.store->GetInt("TotalMoney"), 1'000'000 - 3701);
  EXPECT_EQ(again.store->GetInt("Bulk.5999"), 5999);
  // The expected value is the last n up to 3701 with n % 40 == zone. Zone 21 gives 3701 - 0 =
  // 3701, and zone 22 gives 3701 - 3679 % 40 = 3701 - 39 = 3662.
  for (int zone = 0; zone < 40; ++zone)
    EXPECT_EQ(again.store->GetInt(Str("Zone.", zone, ".paid")), 3701 - (3701 - zone) % 40) << zone;
}

TEST_F(SqliteBackendTest, AMediumThatCannotCreateTheFileAtStartGetsItLater) {
  // Injected before the store opens, so creating the file is what fails.
  FaultVfs::Inject(MediumFault::ReadOnly);
  Opened o = Open(path, WithFaults());
  EXPECT_EQ(o.backend->state(), State::Closed);
  o.store->SetInt("Money", 10);
  EXPECT_FALSE(o.store->Commit());
  // A second failure shows that the backend does not give up after the first retry.
  EXPECT_FALSE(o.store->Commit());
  FaultVfs::Clear();
  EXPECT_TRUE(o.store->Commit());
  EXPECT_EQ(o.backend->state(), State::Open);
  o.store.reset();
  EXPECT_EQ(Open(path).store->GetInt("Money"), 10);
}

// A full medium at start: no -shm can be made, yet the store is whole and readable. The session
// plays with the stored progress, warns once, and saves once there is room again; so it does
// beside an empty -wal a reader left and beside the frames of a killed session.
TEST_F(SqliteBackendTest, AStoreOnAFullMediumAtStartPlaysWithItsProgressAndSavesLater) {
  struct Case {
    const char* name;
    int stored;  // Money as the files hold it
    std::function<void(const std::string&)> leave;
  };
  const Case cases[] = {
      {"closed store", 5, [](const std::string&) {}},
      {"an empty -wal beside it", 5, [](const std::string& p) { WriteBytes(p + "-wal", ""); }},
      {"a killed session's -wal", 7,
       [](const std::string& p) {
         // The files as a kill leaves them: the last frame in the -wal only, no -shm.
         Opened o = Open(p + ".live");
         o.store->SetInt("Money", 7);
         ASSERT_TRUE(o.store->Commit());
         std::filesystem::copy_file(p + ".live", p,
                                    std::filesystem::copy_options::overwrite_existing);
         std::filesystem::copy_file(p + ".live-wal", p + "-wal");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : std::filesystem::directory_iterator(dir))
      std::filesystem::remove(e.path());
    Log::ClearRecent();
    {
      Opened o = Open(path);
      o.store->SetInt("Money", 5);
    }
    c.leave(path);
    FaultVfs::Inject(MediumFault::Full);
    {
      Opened o = Open(path, WithFaults());
      EXPECT_EQ(o.store->GetInt("Money"), c.stored) << o.backend->LastError();
      EXPECT_NE(o.backend->state(), State::Detached);
      EXPECT_TRUE(o.backend->keptPath().empty());
      o.store->SetInt("Money", 6);
      EXPECT_FALSE(o.store->Commit());
      EXPECT_FALSE(o.store->Commit());
      EXPECT_EQ(CountLog(LogLevel::Warning), 1);
      FaultVfs::Clear();
      EXPECT_TRUE(o.store->Commit());
    }
    EXPECT_EQ(Open(path).store->GetInt("Money"), 6);
  }
}

TEST_F(SqliteBackendTest, AStoreOnAReadOnlyMediumLoadsAndSavesOnceWritable) {
  {
    // No Commit here: closing the store saves the value. The default VFS is used, so the file
    // exists before the medium turns read-only.
    Opened o = Open(path);
    o.store->SetInt("Money", 5);
  }
  FaultVfs::Inject(MediumFault::ReadOnly);
  Opened o = Open(path, WithFaults());
  EXPECT_EQ(o.store->GetInt("Money"), 5);
  // Which other state it is in does not matter here; Detached would rule out the save expected
  // below.
  EXPECT_NE(o.backend->state(), State::Detached);
  o.store->SetInt("Money", 6);
  EXPECT_FALSE(o.store->Commit());
  FaultVfs::Clear();
  EXPECT_TRUE(o.store->Commit());
  o.store.reset();
  EXPECT_EQ(Open(path).store->GetInt("Money"), 6);
}

}  // namespace
}  // namespace engine
