// Whose world a store keeps: the scene that saved it. A session of another scene starts its own
// world and leaves the stored one byte for byte; a world saved before stores named their scene
// is the default scene's.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_file_reader.h"
#include "engine/prefs/sqlite_pref_backend.h"
#include "game/persistence/record_bytes.h"
#include "game/persistence/world_parts.h"
#include "tests/game/factory/factory_scene.h"
#include "tests/game/persistence/world_summary.h"

namespace game::test {
namespace {

constexpr const char* kFactory = "scenes/factory.json";
constexpr const char* kOther = "scenes/fixtures/sales.json";

std::string OwnerBytes(const std::string& scene) {
  persistence::RecordWriter w;
  w.U8(1);
  w.Text(scene);
  return w.bytes();
}

// The records of the world parts alone (not the owner's name).
engine::PrefRecords WorldParts(const engine::PrefRecords& records) {
  engine::PrefRecords parts;
  for (const persistence::WorldPart& part : persistence::WorldParts())
    if (auto it = records.find(part.record); it != records.end()) parts.insert(*it);
  return parts;
}

// The saver's warnings (the audio's, without a device, are not the subject here).
std::vector<std::string> OwnerWarnings() {
  std::vector<std::string> lines;
  for (const auto& entry : engine::Log::Recent())
    if (entry.level == engine::LogLevel::Warning &&
        entry.message.find("the saved world in ") != std::string::npos)
      lines.push_back(entry.message);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class WorldOwnerTest : public FactoryScene {
 protected:
  std::unique_ptr<engine::PrefStore> Store() {
    return std::make_unique<engine::PrefStore>(std::make_unique<Shelf>(keys_, records_));
  }
  // The factory's world after the first loop: money on the floor, a half-welded dummy, wood on
  // the piles, charge in the panel; saved by the factory's session.
  void SaveAWorld() {
    auto prefs = Store();
    prefs->SetInt("Tutorial", 1);
    FactoryRun run(std::move(prefs), 1, kFactory, true);
    run.UseScriptFile(kFirstLoopScript);
    run.RunUntil(58);
    saved_ = Summarise(run);
  }
  // The same keys with no world stored: what the scene sets up by itself.
  WorldSummary FreshWorld() {
    engine::PrefMap keys = keys_;
    engine::PrefRecords none;
    FactoryRun run(std::make_unique<engine::PrefStore>(std::make_unique<Shelf>(keys, none)), 1);
    run.Step();
    return Summarise(run);
  }

  engine::PrefMap keys_;
  engine::PrefRecords records_;
  WorldSummary saved_;
};

// The stored owner record (nullopt: none), the session's scene and whether it takes a world
// that names no scene; whether the stored world comes back.
struct OwnerCase {
  const char* name;
  std::optional<std::string> storedOwner;
  const char* scene;
  bool adoptsUnownedWorld;
  bool restored;
  friend void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }
};

const OwnerCase kOwnerCases[] = {
    {"TheSceneThatSavedIt", OwnerBytes(kFactory), kFactory, false, true},
    {"AnotherScene", OwnerBytes(kFactory), kOther, false, false},
    // Taking an unnamed world never takes a named one.
    {"TheDefaultSceneOnAnotherScenesWorld", OwnerBytes(kOther), kFactory, true, false},
    {"TheDefaultSceneOnAnUnnamedWorld", std::nullopt, kFactory, true, true},
    {"AnotherSceneOnAnUnnamedWorld", std::nullopt, kOther, false, false},
    {"TheDefaultSceneOnAnOwnerThatDoesNotRead", std::string("\x01\xff", 2), kFactory, true, true},
    {"AnotherSceneOnAnOwnerThatDoesNotRead", std::string("\x01\xff", 2), kOther, false, false},
    // A session that names no scene (tests, tools) keeps the world whoever saved it.
    {"ASessionWithoutAName", OwnerBytes(kOther), "", false, true},
};

class WorldOwnerCaseTest : public WorldOwnerTest,
                           public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(WorldOwnerCaseTest, OnlyTheOwnersSessionRestoresAndSavesTheWorld) {
  const OwnerCase& c = GetParam();
  SaveAWorld();
  ASSERT_EQ(records_.at(std::string(persistence::kOwnerRecord)), OwnerBytes(kFactory));
  if (c.storedOwner)
    records_[std::string(persistence::kOwnerRecord)] = *c.storedOwner;
  else
    records_.erase(std::string(persistence::kOwnerRecord));
  const engine::PrefRecords before = records_;
  const WorldSummary fresh = FreshWorld();
  ASSERT_NE(fresh.Text(), saved_.Text()) << "the saved world must differ from a fresh one";

  engine::Log::ClearRecent();
  {
    FactoryRun run(Store(), 1, c.scene, c.adoptsUnownedWorld);
    run.Step();
    EXPECT_EQ(Summarise(run).Text(), c.restored ? saved_.Text() : fresh.Text());
    // A reload asks again, and says nothing new.
    run.RunUntil(3);
    run.engine().RequestSceneReload();
    run.RunUntil(6);
  }
  if (c.restored) {
    EXPECT_TRUE(OwnerWarnings().empty()) << Joined(OwnerWarnings());
    EXPECT_NE(WorldParts(records_), WorldParts(before)) << "the session saved nothing";
    if (*c.scene) {
      EXPECT_EQ(records_.at(std::string(persistence::kOwnerRecord)), OwnerBytes(c.scene));
    }
  } else {
    EXPECT_EQ(records_, before) << "the stored world changed";
    ASSERT_EQ(OwnerWarnings().size(), 1u) << Joined(OwnerWarnings());
    const std::string line = OwnerWarnings().front();
    EXPECT_NE(line.find(c.scene), std::string::npos) << line;
    EXPECT_NE(line.find("leaves that one as it is"), std::string::npos) << line;
    if (c.storedOwner == OwnerBytes(kFactory)) {
      EXPECT_NE(line.find(std::string("belongs to ") + kFactory), std::string::npos) << line;
    }
  }
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

INSTANTIATE_TEST_SUITE_P(Owners, WorldOwnerCaseTest, ::testing::ValuesIn(kOwnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A store without a world is any scene's: the first session's world is saved under its name.
TEST_F(WorldOwnerTest, AStoreWithoutAWorldTakesTheFirstScenesWorld) {
  {
    FactoryRun run(Store(), 1, kOther, false);
    run.Frames(3);
  }
  EXPECT_EQ(records_.at(std::string(persistence::kOwnerRecord)), OwnerBytes(kOther));
  EXPECT_EQ(WorldParts(records_).size(), persistence::WorldParts().size());
  EXPECT_TRUE(OwnerWarnings().empty()) << Joined(OwnerWarnings());
}

// tests/game/persistence/fixtures/unnamed_world: a store the build before named worlds wrote
// (six minutes of the bot on the factory). Another scene leaves its world byte for byte; the
// default scene then takes it as its own, as it was.
TEST_F(WorldOwnerTest, AStoreOfTheBuildBeforeNamedWorldsIsTheDefaultScenes) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "forgeline_unnamed_world";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "progress.sqlite").string();
  fs::copy_file(
      FORGELINE_SOURCE_DIR "/tests/game/persistence/fixtures/unnamed_world/progress.sqlite", path);
  const engine::PrefFileContents original = engine::ReadPrefFile(path);
  ASSERT_TRUE(original.ok) << original.error;
  ASSERT_EQ(original.records.count(std::string(persistence::kOwnerRecord)), 0u);
  ASSERT_EQ(WorldParts(original.records).size(), persistence::WorldParts().size());
  auto open = [&] {
    return std::make_unique<engine::PrefStore>(std::make_unique<engine::SqlitePrefBackend>(path));
  };

  {
    FactoryRun other(open(), 1, kOther, false);
    other.RunUntil(2);
  }
  EXPECT_EQ(OwnerWarnings().size(), 1u) << Joined(OwnerWarnings());
  EXPECT_EQ(engine::ReadPrefFile(path).records, original.records);

  // What the records restore into when nobody asks whose they are.
  keys_ = original.values;
  records_ = original.records;
  WorldSummary expected;
  {
    FactoryRun unchecked(Store(), 1);
    unchecked.Step();
    expected = Summarise(unchecked);
  }
  ASSERT_NE(expected.Text(), FreshWorld().Text());
  {
    FactoryRun factory(open(), 1, kFactory, true);
    factory.Step();
    EXPECT_EQ(Summarise(factory).Text(), expected.Text());
  }
  EXPECT_EQ(engine::ReadPrefFile(path).records.at(std::string(persistence::kOwnerRecord)),
            OwnerBytes(kFactory));
  EXPECT_EQ(engine::Log::ErrorCount(), 0) << LoggedErrors();
}

}  // namespace
}  // namespace game::test
