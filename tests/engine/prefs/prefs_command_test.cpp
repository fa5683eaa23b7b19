// `forgeline prefs`: the listing of a small store, its JSON, and errors that leave files alone.
#include "app/prefs_command.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "engine/prefs/sqlite_pref_backend.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

using prefs_test::FileNames;
using prefs_test::ReadBytes;
using prefs_test::WriteBytes;

// Nothing here calls Commit: the values reach the file when the store is destroyed at the closing
// brace, so callers get a closed store with all five keys in it. The keys are set out of order on
// purpose for the listing, which must sort them. It takes a path and stands outside the fixture so
// that the JudgeCase lambdas can use it too.
void MakeSmallStoreAt(const std::string& path) {
  PrefStore store(std::make_unique<SqlitePrefBackend>(path));
  store.SetInt("TotalMoney", 1500);
  store.SetInt("Zone.2.level", -3);
  store.SetFloat("Volume", 0.1f);
  // JSON has no number for infinity, so this key makes the JSON listing fall back to a string.
  store.SetFloat("Infinite", std::numeric_limits<float>::infinity());
  store.SetInt("quote\"key", 1);
}

class PrefsCommandTest : public prefs_test::PrefsTest {
 protected:
  void MakeSmallStore() { MakeSmallStoreAt(path); }
  // Both streams are emptied first, so a test that runs the command twice sees the output of the
  // last run alone. The result is the command's exit code, 0 for success.
  int Run(bool json) {
    out.str("");
    err.str("");
    return RunPrefsCommand(path, json, out, err);
  }
  std::ostringstream out, err;
};

TEST_F(PrefsCommandTest, ListsKeysTypesAndValues) {
  MakeSmallStore();
  ASSERT_EQ(Run(false), 0) << err.str();
  // Rows come in byte order, so "quote" follows "Zone". The key column is as wide as its longest
  // key plus two spaces: 12 for "Zone.2.level" gives 14. The float prints as 0.1, not as the
  // longer digits of its nearest binary value.
  EXPECT_EQ(out.str(),
            "key           type   value\n"
            "Infinite      float  inf\n"
            "TotalMoney    int    1500\n"
            "Volume        float  0.1\n"
            "Zone.2.level  int    -3\n"
            "quote\"key     int    1\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(PrefsCommandTest, ListsAsJson) {
  MakeSmallStore();
  ASSERT_EQ(Run(true), 0) << err.str();
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"path\": \"" +
                path +
                "\",\n"
                "  \"prefs\": [\n"
                "    {\"key\": \"Infinite\", \"type\": \"float\", \"value\": \"Infinity\"},\n"
                "    {\"key\": \"TotalMoney\", \"type\": \"int\", \"value\": 1500},\n"
                "    {\"key\": \"Volume\", \"type\": \"float\", \"value\": 0.1},\n"
                "    {\"key\": \"Zone.2.level\", \"type\": \"int\", \"value\": -3},\n"
                "    {\"key\": \"quote\\\"key\", \"type\": \"int\", \"value\": 1}\n"
                "  ]\n"
                "}\n");
}

TEST_F(PrefsCommandTest, AnEmptyStoreListsNoKeys) {
  { PrefStore store(std::make_unique<SqlitePrefBackend>(path)); }
  ASSERT_EQ(Run(false), 0);
  // With no keys the key column shrinks to its heading, 3 + 2, while the type column keeps the
  // room for "float", 5 + 2.
  EXPECT_EQ(out.str(), "key  type   value\n(no keys)\n");
  ASSERT_EQ(Run(true), 0);
  EXPECT_EQ(out.str(), "{\n  \"path\": \"" + path + "\",\n  \"prefs\": []\n}\n");
}

TEST_F(PrefsCommandTest, NonStoresGiveOneErrorLineAndStayAsTheyAre) {
  const std::pair<const char*, std::string> files[] = {
      {"garbage", prefs_test::RandomBytes(4096, 7)},
      {"text", "not a store\n"},
      {"empty", ""},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    WriteBytes(path, bytes);
    // The JSON mode reports errors as the same plain line and leaves the output stream empty, so
    // no caller gets half a document.
    for (bool json : {false, true}) {
      EXPECT_NE(Run(json), 0);
      EXPECT_EQ(out.str(), "");
      std::string line = err.str();
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // check.
      EXPECT_EQ(line.rfind("forgeline prefs: " + path + ": ", 0), 0u) << line;
      EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    // The exact list rules out side files, a lock and a copy kept aside, not just a changed store.
    EXPECT_EQ(FileNames(dir), std::vector<std::string>{"progress.sqlite"});
  }
}

// Without SQLITE_OPEN_CREATE a wrong path fails instead of making a new database. A failed ASSERT
// leaves only this helper; the calling test goes on.
void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close_v2(db);
}

// Every file in `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  // Comparing two of these maps catches added, removed and altered files at once.
  std::map<std::string, std::string> files;
  for (const std::string& name : FileNames(folder)) files[name] = ReadBytes(folder / name);
  return files;
}

// `make` fills an empty folder with one situation; `path` is the store's place inside `dir`.
struct JudgeCase {
  const char* name;
  std::function<void(const std::filesystem::path& dir, const std::string& path)> make;
};

TEST_F(PrefsCommandTest, JudgesEachFileAsTheGameDoesAndChangesNothing) {
  const std::filesystem::path fixtures =
      std::string(FORGELINE_SOURCE_DIR) + "/tests/engine/prefs/fixtures";
  const JudgeCase cases[] = {
      {"store", [](auto&, const std::string& path) { MakeSmallStoreAt(path); }},
      {"empty file beside a WAL",
       [](auto&, const std::string& path) {
         WriteBytes(path, "");
         WriteBytes(path + "-wal", prefs_test::RandomBytes(4128, 9));
       }},
      {"schema text edited: keys no longer unique",
       [](auto&, const std::string& path) {
         // The automatic index belongs to the PRIMARY KEY and has no SQL text of its own. Once the
         // key loses that constraint, the index row needs a new name and a CREATE INDEX text to
         // still fit the table.
         MakeSmallStoreAt(path);
         // Consistent enough for quick_check; the game's commit cannot be prepared on it.
         Sql(path,
             "PRAGMA writable_schema = ON;"
             "UPDATE sqlite_schema SET sql = 'CREATE TABLE prefs(key TEXT, type INT NOT NULL, "
             "value)'"
             " WHERE name = 'prefs';"
             "UPDATE sqlite_schema SET name = 'prefs_key', sql = 'CREATE INDEX prefs_key ON "
             "prefs(key)'"
             " WHERE name = 'sqlite_autoindex_prefs_1';");
       }},
      {"schema text edited: a check names no column",
       [](auto&, const std::string& path) {
         MakeSmallStoreAt(path);
         // Read-only connections skip such a check; a writer calls the schema malformed.
         Sql(path,
             "PRAGMA writable_schema = ON;"
             "UPDATE sqlite_schema SET sql = replace(sql, 'CHECK(type', 'CHECK(tyqe') WHERE name = "
             "'prefs';");
       }},
      {"schema text carries a second statement",
       [](auto&, const std::string& path) {
         MakeSmallStoreAt(path);
         // SQLite reads only the first; running the text would never end.
         Sql(path,
             "PRAGMA writable_schema = ON;"
             "UPDATE sqlite_schema SET sql = sql || '; WITH RECURSIVE c(x) AS (SELECT 1 UNION "
             "ALL SELECT x + 1 FROM c) SELECT count(*) FROM c' WHERE name = 'prefs';");
       }},
      {"first start killed",
       [&](const std::filesystem::path& dir, const std::string&) {
         for (const char* name : {"progress.sqlite", "progress.sqlite-journal"})
           std::filesystem::copy_file(fixtures / "first_start_kill" / name, dir / name);
       }},
  };
  for (const JudgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round's game may have left a store, side files or a kept copy, which would
    // otherwise count as part of this case.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    c.make(dir, path);
    const auto before = Snapshot(dir);
    // The listing has to run before the backend opens the path, because the backend may create,
    // move or write files there.
    const int listed = Run(false);
    EXPECT_EQ(Snapshot(dir), before) << "the listing changed a file";

    SqlitePrefBackend game(path);
    // The state alone does not tell: after keeping a broken file aside the backend is Open too, on
    // a fresh store. Only an empty keptPath shows that it took the file itself.
    const bool gameTakesIt =
        game.state() == SqlitePrefBackend::State::Open && game.keptPath().empty();
    const bool fresh = game.Load().empty();
    // The listing lists what the game would load; an empty or fresh file is "no store" to it.
    EXPECT_EQ(listed == 0, gameTakesIt && !fresh) << err.str();
  }
}

TEST_F(PrefsCommandTest, AStoreOfANewerVersionSaysWhichVersionWroteIt) {
  MakeSmallStore();
  // 3 is the first version past the 2 this build reads, so raising the supported version means
  // changing this number and the message below.
  Sql(path, "UPDATE meta SET value = 3 WHERE key = 'schema_version'");
  const auto before = Snapshot(dir);
  EXPECT_EQ(Run(false), 1);
  EXPECT_NE(err.str().find("schema version 3; this build reads versions up to 2"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(Snapshot(dir), before);
}

TEST_F(PrefsCommandTest, AMissingFileIsAnErrorAndIsNotCreated) {
  // SetUp makes the folder but no store, so the path names nothing yet.
  EXPECT_NE(Run(false), 0);
  EXPECT_NE(err.str().find("No such file"), std::string::npos) << err.str();
  EXPECT_TRUE(FileNames(dir).empty());
}

TEST_F(PrefsCommandTest, ReadingAClosedStoreChangesNoFile) {
  MakeSmallStore();
  const std::string before = ReadBytes(path);
  // The names are taken after closing, so whatever the store itself leaves behind is not blamed on
  // the listing.
  const auto names = FileNames(dir);
  ASSERT_EQ(Run(false), 0);
  ASSERT_EQ(Run(true), 0);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(FileNames(dir), names) << "no -wal or -shm left behind";
}

TEST_F(PrefsCommandTest, ReadsTheCommittedFramesOfAStoreInUse) {
  // The store must stay open through the listing: closing it would save the pending 8 and fold the
  // -wal into the main file.
  PrefStore game(std::make_unique<SqlitePrefBackend>(path));
  game.SetInt("TotalMoney", 7);
  ASSERT_TRUE(game.Commit());
  game.SetInt("TotalMoney", 8);  // not committed yet
  const std::string db = ReadBytes(path), wal = ReadBytes(path + "-wal");
  ASSERT_EQ(Run(false), 0) << err.str();
  EXPECT_EQ(out.str(), "key         type   value\nTotalMoney  int    7\n");
  // The -shm is left out of the comparison, as a reader of a WAL database may update its read
  // marks there.
  EXPECT_EQ(ReadBytes(path), db);
  EXPECT_EQ(ReadBytes(path + "-wal"), wal);
}

}  // namespace
}  // namespace engine
