// PrefStore over a scripted backend: what reaches the backend, and when, around failures.
#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "prefs_test_support.h"

namespace engine {
namespace {

using prefs_test::CountLog;

// Records each Commit() it is handed; refuses while `failing` is set.
class ScriptedBackend final : public PrefBackend {
 public:
  explicit ScriptedBackend(PrefMap initial = {}) : initial_(std::move(initial)) {}
  PrefMap Load() override { return initial_; }
  bool Commit(const PrefMap& changes) override {
    // Recorded before the flag is looked at, so a refused commit counts in `calls` too. The retry
    // test relies on this to count attempts.
    calls.push_back(changes);
    return !*failing;
  }
  std::string Describe() const override { return "scripted"; }
  std::string LastError() const override { return "disk is full"; }
  std::vector<PrefMap> calls;
  // Shared with the fixture, so a test can flip the outcome after the store has taken the backend,
  // and the flag outlives the backend when a test destroys the store early.
  std::shared_ptr<bool> failing = std::make_shared<bool>(false);

 private:
  PrefMap initial_;
};

// The float member is set to 0, so expected maps built here have a definite value in the member
// that an int does not use.
PrefValue Int(int32_t i) {
  return {PrefValue::Type::Int, i, 0};
}
PrefValue Float(float f) {
  return {PrefValue::Type::Float, 0, f};
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearRecent();
    auto b =
        std::make_unique<ScriptedBackend>(PrefMap{{"Money", Int(100)}, {"Volume", Float(0.5f)}});
    // Both handles are taken before the move below empties `b`. The raw pointer does not own the
    // backend, so it is valid only until the store is destroyed.
    backend = b.get();
    failing = b->failing;
    store = std::make_unique<PrefStore>(std::move(b));
  }
  void TearDown() override { Log::SetEcho(true); }
  ScriptedBackend* backend = nullptr;
  std::shared_ptr<bool> failing;
  std::unique_ptr<PrefStore> store;
};

TEST_F(PrefStoreTest, ReadsWhatTheBackendLoadedAndDefaultsOtherwise) {
  EXPECT_TRUE(store->HasKey("Money"));
  EXPECT_FALSE(store->HasKey("money")) << "keys are case-sensitive";
  EXPECT_EQ(store->GetInt("Money", -1), 100);
  EXPECT_EQ(store->GetInt("Absent", -1), -1);
  EXPECT_EQ(store->GetFloat("Volume", 9), 0.5f);
  // The other type reads the default, and the key still exists.
  EXPECT_EQ(store->GetFloat("Money", 2.5f), 2.5f);
  EXPECT_EQ(store->GetInt("Volume", 7), 7);
}

// A resolved key reads and writes as its name does: the fallback while absent or of the other
// type, then whatever either way wrote; unchanged values are no change; commits carry its writes.
TEST_F(PrefStoreTest, AResolvedKeyBehavesAsItsName) {
  const PrefStore::KeyId money = store->Resolve("Money"), later = store->Resolve("Later");
  EXPECT_EQ(store->Resolve("Money").index, money.index) << "one id a name";
  EXPECT_EQ(store->GetInt(money, -1), 100);
  EXPECT_EQ(store->GetFloat(money, 2.5f), 2.5f) << "the other type reads the fallback";
  EXPECT_EQ(store->GetInt(later, -1), -1);
  EXPECT_FALSE(store->HasKey("Later"));
  store->SetInt("Later", 3);  // written by name after it was resolved while absent
  EXPECT_EQ(store->GetInt(later, -1), 3);
  store->SetFloat(later, 1.5f);  // and the other type by id
  EXPECT_EQ(store->GetFloat("Later"), 1.5f);
  EXPECT_EQ(store->GetInt(later, -1), -1);
  store->SetInt(money, 100);  // the value it holds: no change
  ASSERT_TRUE(store->Commit());
  ASSERT_EQ(backend->calls.size(), 1u);
  EXPECT_EQ(backend->calls[0], (PrefMap{{"Later", Float(1.5f)}}));
  store->SetInt(money, 7);
  EXPECT_EQ(store->GetInt("Money"), 7);
  ASSERT_TRUE(store->Commit());
  EXPECT_EQ(backend->calls.back(), (PrefMap{{"Money", Int(7)}}));
}

TEST_F(PrefStoreTest, FramesWithoutChangesNeverReachTheBackend) {
  // With nothing pending, Commit() reports success without calling the backend.
  EXPECT_TRUE(store->Commit());
  store->SetInt("Money", 100);  // same value: not a change
  store->SetFloat("Volume", 0.5f);
  EXPECT_TRUE(store->Commit());
  EXPECT_TRUE(backend->calls.empty());
}

TEST_F(PrefStoreTest, OneFramesChangesGoOutTogetherWithTheLastValuePerKey) {
  store->SetInt("Money", 90);
  store->SetInt("Money", 80);
  store->SetInt("Zone", 1);
  // The second write to "Money" replaces the first while both are pending, so the one call carries
  // 80 and never 90.
  ASSERT_TRUE(store->Commit());
  ASSERT_EQ(backend->calls.size(), 1u);
  EXPECT_EQ(backend->calls[0], (PrefMap{{"Money", Int(80)}, {"Zone", Int(1)}}));
  EXPECT_FALSE(store->HasPendingChanges());
}

// Later frames reuse the entries of committed changes for other keys, longer and shorter.
TEST_F(PrefStoreTest, EachFrameSendsExactlyItsOwnChanges) {
  store->SetInt("Money", 90);
  store->SetInt("Zone", 1);
  ASSERT_TRUE(store->Commit());
  store->SetFloat("HelperCapacityPriceOfAVeryLongKeyName", 1.5f);
  store->SetInt("Z", 2);
  store->SetInt("Money", 70);
  ASSERT_TRUE(store->Commit());
  // "Zone" was last sent in the first frame. Here it must go out alone, with none of the three
  // keys of the second frame left over.
  store->SetInt("Zone", 3);
  ASSERT_TRUE(store->Commit());
  ASSERT_EQ(backend->calls.size(), 3u);
  EXPECT_EQ(backend->calls[1], (PrefMap{{"HelperCapacityPriceOfAVeryLongKeyName", Float(1.5f)},
                                        {"Money", Int(70)},
                                        {"Z", Int(2)}}));
  EXPECT_EQ(backend->calls[2], (PrefMap{{"Zone", Int(3)}}));
  EXPECT_EQ(store->GetInt("Money"), 70);
  EXPECT_EQ(store->GetInt("Z"), 2);
  EXPECT_FLOAT_EQ(store->GetFloat("HelperCapacityPriceOfAVeryLongKeyName"), 1.5f);
}

TEST_F(PrefStoreTest, SettingTheOtherTypeReplacesTheKey) {
  // "Money" was loaded as the int 100. After this the int read falls back to its default, so a key
  // holds one type at a time.
  store->SetFloat("Money", 1.5f);
  EXPECT_EQ(store->GetInt("Money", -1), -1);
  EXPECT_EQ(store->GetFloat("Money"), 1.5f);
}

TEST_F(PrefStoreTest, FloatsCompareByBits) {
  store->SetFloat("Zero", 0.0f);
  store->Commit();
  store->SetFloat("Zero", -0.0f);  // equal as numbers, not as stored bits
  const float nan = std::numeric_limits<float>::quiet_NaN();
  store->SetFloat("NaN", nan);
  // This second call carries both -0.0 and the NaN. Comparing with == would go wrong twice: -0.0
  // == 0.0 would drop the change, and NaN != NaN would cause a third call.
  store->Commit();
  store->SetFloat("NaN", nan);  // the same NaN again is no change
  store->Commit();
  ASSERT_EQ(backend->calls.size(), 2u);
  // Checks the sign bit because -0.0f equals 0.0f, so an ordinary comparison would pass for
  // either.
  EXPECT_TRUE(std::signbit(backend->calls[1].at("Zero").f));
}

TEST_F(PrefStoreTest, FailedCommitsKeepChangesRetryAndWarnOnce) {
  *failing = true;
  // "Money" runs from 101 to 105, and "Zone" joins in frame 3 while earlier changes are still
  // waiting.
  for (int frame = 1; frame <= 5; ++frame) {
    store->SetInt("Money", 100 + frame);
    if (frame == 3) store->SetInt("Zone", 3);
    EXPECT_FALSE(store->Commit());
    EXPECT_EQ(store->GetInt("Money"), 100 + frame) << "reads see the newest value meanwhile";
  }
  EXPECT_EQ(backend->calls.size(), 5u) << "one retry per frame";
  EXPECT_EQ(CountLog(LogLevel::Warning), 1);
  // The newest log line is still the warning, and it carries the backend's LastError() text.
  EXPECT_NE(Log::Recent().back().message.find("disk is full"), std::string::npos);

  *failing = false;
  // Replaces the pending 105, while "Zone" still waits from frame 3, so the next call must hold
  // both.
  store->SetInt("Money", 200);
  ASSERT_TRUE(store->Commit());
  EXPECT_EQ(backend->calls.back(), (PrefMap{{"Money", Int(200)}, {"Zone", Int(3)}}))
      << "all pending, merged";
  EXPECT_EQ(CountLog(LogLevel::Info), 1) << "one line when saving works again";

  *failing = true;
  store->SetInt("Money", 300);
  store->Commit();
  // The log is not cleared in between, so the 2 includes the warning from the first run of
  // failures.
  EXPECT_EQ(CountLog(LogLevel::Warning), 2) << "a new run of failures warns again";
}

TEST_F(PrefStoreTest, DestroyingWithUnsavableChangesSaysSo) {
  *failing = true;
  store->SetInt("Money", 1);
  // The destructor tries to save what is pending, fails, and logs one error. `backend` dangles
  // from here on, so only the log can be checked.
  store.reset();
  EXPECT_EQ(Log::ErrorCount(), 1);
}

}  // namespace
}  // namespace engine
