// Tuning: a data file and overrides change the declared numbers, and anything that names no
// entry or leaves an entry's range is refused with the file and the name, changing nothing.
#include "engine/scene/tuning.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"

namespace {

// Declares two numbers before main runs, then checks how an engine's Tuning reads them, takes new
// values from a JSON file and takes single overrides by dotted name. The declarations are shared
// by the tests, while current values belong to one engine, so each test or case starts from a new
// Engine. Bad input must throw TuningError and leave both numbers at their defaults.
const engine::TuningId kPrice =
    engine::DeclareTuning({"test.shop.price", 2000, 10, 100000, true, 10, "testshopprice"});
const engine::TuningId kRate = engine::DeclareTuning({"test.rate", 0.0005, 0, 4});

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before LoadFile opens it. An existing file of that name is overwritten, so the bad-file cases
// can share one.
std::string WriteFile(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::ofstream(path) << text;
  return path.string();
}

TEST(TuningTest, DeclaredDefaultsUntilAFileOrAnOverrideChangesThem) {
  engine::Engine e;
  engine::Tuning& t = e.Get<engine::Tuning>();
  EXPECT_EQ(t.Int(kPrice), 2000);
  EXPECT_EQ(t.Float(kRate), 0.0005f) << "a declared double reads as the float literal";
  ASSERT_NE(t.StoredDefault("testshopprice"), nullptr);
  EXPECT_EQ(t.StoredDefault("nosuchkey"), nullptr);

  t.LoadFile(WriteFile("tuning_ok.json", R"({"test": {"shop": {"price": 1500}, "rate": 0.25}})"));
  EXPECT_EQ(t.Int(kPrice), 1500);
  EXPECT_EQ(t.Float(kRate), 0.25f);
  EXPECT_EQ(*t.StoredDefault("testshopprice"), 1500) << "the stored key's default follows";
  t.Override("test.shop.price=30", "the file");
  EXPECT_EQ(t.Int(kPrice), 30);
  EXPECT_EQ(engine::Engine().Get<engine::Tuning>().Int(kPrice), 2000) << "per engine";
}

TEST(TuningTest, ABadFileIsRefusedWithItsNameAndTheEntryAndChangesNothing) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"test": {"rate": 1, "shop": {"prize": 20}}})", "unknown entry test.shop.prize"},
      {R"({"test": {"shop": {"price": 5}}})", "test.shop.price = 5 must lie between 10 and"},
      {R"({"test": {"shop": {"price": 25}}})", "must be a multiple of 10"},
      {R"({"test": {"rate": "fast"}})", "test.rate must be a number"},
      {R"({"test": {"rate": 0.5, "shop": {"price": 1e9}}})", "test.shop.price"},
      {R"([1, 2])", "one JSON object"},
      {R"({"test": )", "not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Engine e;
    engine::Tuning& t = e.Get<engine::Tuning>();
    const std::string path = WriteFile("tuning_bad.json", c.text);
    try {
      t.LoadFile(path);
      ADD_FAILURE() << "accepted";
    } catch (const engine::TuningError& err) {
      EXPECT_FALSE(err.fromOverride());
      EXPECT_NE(std::string(err.what()).find(path), std::string::npos) << err.what();
      EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
    }
    EXPECT_EQ(t.Int(kPrice), 2000);
    EXPECT_EQ(t.Float(kRate), 0.0005f);
  }
  engine::Engine e;
  EXPECT_THROW(e.Get<engine::Tuning>().LoadFile("/nonexistent/balance.json"), engine::TuningError);
}

// The value nan compares false with both bounds, so a test for below 0 or above 4 would let it
// through, yet it has to be refused. 20.5 lies between 10 and 100000 and fails as a fraction.
TEST(TuningTest, ABadOverrideIsAUsageErrorNamingTheEntryAndTheFile) {
  struct Case {
    const char* assignment;
    const char* message;
  } cases[] = {
      {"test.shop.prize=20", "balance.json has no entry test.shop.prize"},
      {"test.shop.price=20.5", "must be a whole number"},
      {"test.shop.price=-10", "must lie between 10 and 100000"},
      {"test.rate=5", "must lie between 0 and 4"},
      {"test.rate=nan", "must lie between"},
      {"test.rate=0.5x", "needs a number"},
      {"test.rate=", "needs a number"},
      {"test.rate", "expected NAME=VALUE"},
      {"=3", "expected NAME=VALUE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    engine::Engine e;
    engine::Tuning& t = e.Get<engine::Tuning>();
    try {
      t.Override(c.assignment, "scenes/balance.json");
      ADD_FAILURE() << "accepted";
    } catch (const engine::TuningError& err) {
      EXPECT_TRUE(err.fromOverride());
      EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
    }
    EXPECT_EQ(t.Int(kPrice), 2000);
    EXPECT_EQ(t.Float(kRate), 0.0005f);
  }
}

}  // namespace
