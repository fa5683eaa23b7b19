// Records beside the keys: what a store keeps of them across a restart, that a frame's keys and
// records land together or not at all, that only changed records are written, and that a store
// of the first layout (keys only) opens as before and takes records once the game has opened it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <sstream>

#include "app/prefs_command.h"
#include "engine/prefs/fault_vfs.h"
#include "engine/prefs/pref_file_reader.h"
#include "engine/prefs/sqlite_pref_backend.h"
#include "prefs_test_support.h"

namespace engine {
namespace {

using prefs_test::CountLog;
using prefs_test::Open;
using prefs_test::Opened;
using prefs_test::PrefsTest;
using prefs_test::Query;
using prefs_test::ReadBytes;
using State = SqlitePrefBackend::State;

const std::string kFixtures = std::string(FORGELINE_SOURCE_DIR) + "/tests/engine/prefs/fixtures";

class PrefRecordsTest : public PrefsTest {
 protected:
  // A fault is injected through static calls and not on one store, so it would outlast a test that
  // stops at a failed ASSERT before its own Clear. It is cleared before the base class tears down.
  void TearDown() override {
    FaultVfs::Clear();
    PrefsTest::TearDown();
  }
};

TEST(PrefStoreRecords, EqualBytesAreNoChangeAndTheLastBytesOfAFrameAreWritten) {
  auto backend = std::make_unique<MemoryPrefBackend>();
  // The store takes ownership of the backend below, so this raw pointer is the only way left to
  // look at what was written. It is valid only while the store lives.
  MemoryPrefBackend* memory = backend.get();
  memory->storedRecords["world"] = "old";
  PrefStore store(std::move(backend));
  ASSERT_NE(store.GetRecord("world"), nullptr);
  EXPECT_EQ(*store.GetRecord("world"), "old");
  EXPECT_EQ(store.GetRecord("World"), nullptr) << "names are case-sensitive";

  // The bytes match what was loaded, so nothing becomes pending, and Commit reports success
  // without calling the backend.
  store.SetRecord("world", "old");
  EXPECT_FALSE(store.HasPendingChanges());
  EXPECT_TRUE(store.Commit());
  EXPECT_EQ(memory->commits, 0) << "an unchanged record is no reason to write";

  // Two writes to one name in a frame collapse into the last, and both names go out in a single
  // commit. The empty record counts as a change because the name did not exist before. It is
  // checked with count, since operator[] would create the missing entry and hide a failure.
  store.SetRecord("world", "first");
  store.SetRecord("world", "second");
  store.SetRecord("empty", "");
  EXPECT_TRUE(store.HasPendingChanges());
  EXPECT_TRUE(store.Commit());
  EXPECT_EQ(memory->commits, 1);
  EXPECT_EQ(memory->storedRecords["world"], "second");
  ASSERT_EQ(memory->storedRecords.count("empty"), 1u);
  EXPECT_FALSE(store.HasPendingChanges());
}

TEST_F(PrefRecordsTest, RecordsSurviveARestartByteForByteBesideTheKeys) {
  // The explicit length keeps the embedded zero bytes: 3 leading bytes, a space, "zero", another
  // zero and "inside" make 15. Without it the string would end at the first byte and be empty.
  const std::string binary("\0\x01\xff zero\0inside", 15);
  {
    Opened o = Open(path);
    o.store->SetInt("TotalMoney", 7);
    o.store->SetRecord("world.money", binary);
    o.store->SetRecord("world.empty", "");
    ASSERT_TRUE(o.store->Commit());
    o.store->SetRecord("world.money", binary + "more");  // written by the closing commit
  }
  Opened o = Open(path);
  EXPECT_EQ(o.store->GetInt("TotalMoney"), 7);
  ASSERT_NE(o.store->GetRecord("world.money"), nullptr);
  EXPECT_EQ(*o.store->GetRecord("world.money"), binary + "more");
  // GetRecord returns null for an absent name, so this tells a record stored with no bytes from
  // one that was lost.
  ASSERT_NE(o.store->GetRecord("world.empty"), nullptr);
  EXPECT_EQ(*o.store->GetRecord("world.empty"), "");
  EXPECT_EQ(o.store->records().size(), 2u);
}

TEST_F(PrefRecordsTest, OnlyChangedRecordsReachSqlite) {
  Opened o = Open(path);
  o.store->SetRecord("a", "1");
  o.store->SetRecord("b", "2");
  ASSERT_TRUE(o.store->Commit());
  // The baseline is taken after the first commit, so opening the store and inserting both records
  // do not count below.
  const auto before = o.backend->stats();
  for (int frame = 0; frame < 50; ++frame) {
    o.store->SetRecord("a", "1");
    // "b" holds "2" beforehand, so frame 0 writes "3", frame 1 writes "2" and so on: it differs
    // every frame, while "a" never does. That gives 50 commits of 3 steps, 150 in all.
    o.store->SetRecord("b", frame % 2 ? "2" : "3");
    ASSERT_TRUE(o.store->Commit());
  }
  EXPECT_EQ(o.backend->stats().commits - before.commits, 50);
  EXPECT_EQ(o.backend->stats().statementSteps - before.statementSteps, 50 * 3)
      << "BEGIN, one record, COMMIT a frame";
}

// A frame's key and its record land together: a medium failing part-way through leaves both at
// the last good frame, and both land once the medium works again.
TEST_F(PrefRecordsTest, AFrameOfKeysAndRecordsLandsWholeOrNotAtAll) {
  Opened o = Open(path, {.vfs = FaultVfs::Name()});
  o.store->SetFloat("TotalMoney", 100);
  o.store->SetRecord("world.money", std::string(64, 'a'));
  ASSERT_TRUE(o.store->Commit());

  const std::string large(64 * 1024, 'b');  // many pages: the fault hits mid-commit
  for (int afterWrites : {0, 1, 3, 8}) {
    FaultVfs::Inject(MediumFault::IoError, afterWrites);
    // From the second pass on, both calls repeat values the store already holds. Commit still has
    // something to write because a failed commit keeps its changes pending.
    o.store->SetFloat("TotalMoney", 50);
    o.store->SetRecord("world.money", large);
    EXPECT_FALSE(o.store->Commit()) << "after " << afterWrites << " writes";
    EXPECT_EQ(Query(path, "SELECT value FROM prefs WHERE key = 'TotalMoney'"), "100.0");
    EXPECT_EQ(Query(path, "SELECT length(data) FROM records WHERE name = 'world.money'"), "64");
  }
  FaultVfs::Clear();
  // Nothing is set again after the fault is cleared, so this commit can only carry what the failed
  // ones left pending.
  EXPECT_TRUE(o.store->Commit());
  o.store.reset();
  Opened again = Open(path);
  EXPECT_EQ(again.store->GetFloat("TotalMoney"), 50);
  EXPECT_EQ(*again.store->GetRecord("world.money"), large);
}

// tests/engine/prefs/fixtures/version1: the keys of a real session in the first layout.
TEST_F(PrefRecordsTest, AFirstLayoutStoreOpensAsBeforeAndTakesRecordsAfterTheGameOpensIt) {
  const std::string fixture = kFixtures + "/version1/progress.sqlite";
  // The bytes are read before the listing so they can be compared afterwards.
  const std::string original = ReadBytes(fixture);
  PrefFileContents listed = ReadPrefFile(fixture);
  ASSERT_TRUE(listed.ok) << listed.error;
  EXPECT_EQ(listed.schemaVersion, 1);
  EXPECT_EQ(listed.values.size(), 67u);
  EXPECT_TRUE(listed.records.empty());
  EXPECT_TRUE(ReadBytes(fixture) == original) << "the listing changed the fixture";

  // The game's open raises the layout from 1 to 2, so it works on a copy and the fixture stays in
  // the first layout for later runs.
  std::filesystem::copy_file(fixture, path);
  {
    Opened o = Open(path);
    EXPECT_EQ(o.backend->state(), State::Open) << o.backend->LastError();
    EXPECT_TRUE(o.backend->keptPath().empty());
    EXPECT_EQ(o.store->values(), listed.values) << "every key keeps its name, type and value";
    EXPECT_TRUE(o.store->records().empty());
    o.store->SetRecord("world.stock", "pile");
    EXPECT_TRUE(o.store->Commit());
  }
  EXPECT_EQ(CountLog(LogLevel::Warning), 0);
  PrefFileContents migrated = ReadPrefFile(path);
  ASSERT_TRUE(migrated.ok) << migrated.error;
  EXPECT_EQ(migrated.schemaVersion, 2);
  EXPECT_EQ(migrated.values, listed.values);
  ASSERT_EQ(migrated.records.count("world.stock"), 1u);
  EXPECT_EQ(Query(path, "PRAGMA integrity_check"), "ok");
}

TEST_F(PrefRecordsTest, TheListingNamesEachRecordWithItsSize) {
  {
    Opened o = Open(path);
    o.store->SetInt("Tutorial", 1);
    // The records are set in the opposite order to the one expected below, which shows that the
    // listing sorts them by name. The closing commit writes them, as there is no explicit one.
    o.store->SetRecord("world.money", std::string(12, 'x'));
    o.store->SetRecord("world.charges", "");
  }
  std::ostringstream out, err;
  ASSERT_EQ(RunPrefsCommand(path, false, out, err), 0) << err.str();
  // The first column is as wide as its longest entry plus two spaces: "world.charges" has 13
  // characters, so the sizes start after 15.
  EXPECT_EQ(out.str(),
            "key       type   value\n"
            "Tutorial  int    1\n"
            "\n"
            "record         bytes\n"
            "world.charges  0\n"
            "world.money    12\n");
  std::ostringstream json;
  ASSERT_EQ(RunPrefsCommand(path, true, json, err), 0);
  // Only the records array is matched, with its order and indentation, so the rest of the JSON may
  // change without breaking this test.
  EXPECT_NE(json.str().find("\"records\": [\n    {\"name\": \"world.charges\", \"bytes\": 0},\n"
                            "    {\"name\": \"world.money\", \"bytes\": 12}\n  ]"),
            std::string::npos)
      << json.str();
}

}  // namespace
}  // namespace engine
