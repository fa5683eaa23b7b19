// ObjectPooler: the ring search and its cursor, the skipped last slot, expansion, AddObject.
#include "game/foundation/object_pooler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/scene_loader.h"

using engine::GameObject;
using engine::Vec3;
using game::ObjectPooler;
using game::ObjectPoolItem;

namespace {

// Each test gets its own engine, with a template to copy and a spawn object at a place no pool
// shares. MakePool builds a pool of one row, Take plays the user who activates what it receives,
// and SlotOf turns a copy back into its slot so that tests can follow the cursor. The pointers
// refer to objects of the engine and are set anew in SetUp.
class ObjectPoolerTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearRecent();
    item_ = &e_.CreateTemplate("Wood");
    spawn_ = &e_.CreateObject("Spawn");
    spawn_->transform().SetPosition({3, 1, -2});
  }

  // A pool at (10, 0, 0), rotated, with one row of `amount` copies; built on activation.
  ObjectPooler& MakePool(int amount, bool shouldExpand) {
    GameObject& o = e_.CreateObject("Pool");
    // Activation builds the copies from the rows and the spawn transform, so the pool stays
    // inactive until both are filled in.
    o.SetActive(false);
    o.transform().SetPosition({10, 0, 0});
    // The offset and turn differ from the spawn point's, so a copy placed relative to the pool
    // would show up in the position checks.
    o.transform().SetLocalEulerAngles({0, 45, 0});
    auto& pool = o.AddComponent<ObjectPooler>();
    ObjectPoolItem row;
    row.objectToPool = item_;
    row.amountToPool = amount;
    row.shouldExpand = shouldExpand;
    pool.itemsToPool.push_back(row);
    pool.spawnTransform = &spawn_->transform();
    o.SetActive(true);
    return pool;
  }

  // The slot of `copy` in row 0, or -1.
  static int SlotOf(ObjectPooler& pool, const GameObject* copy) {
    const auto& row = pool.pooledObjectsList[0];
    for (size_t i = 0; i < row.size(); ++i)
      if (row[i].get() == copy) return static_cast<int>(i);
    return -1;
  }

  // Takes a copy from row 0 and activates it, as every user does.
  static GameObject* Take(ObjectPooler& pool) {
    // GetPooledObject hands out a copy still inactive. Until it is activated it counts as free,
    // and a later search may return it again. Null means a full row that may not grow.
    GameObject* copy = pool.GetPooledObject(0);
    if (copy) copy->SetActive(true);
    return copy;
  }

  engine::Engine e_;
  GameObject* item_ = nullptr;
  GameObject* spawn_ = nullptr;
};

// The tolerance absorbs the rounding of world positions computed through the pool's 45 degree
// turn.
void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(ObjectPoolerTest, BuildsInactiveCopiesUnderThePoolAtTheSpawnPoint) {
  ObjectPooler& pool = MakePool(3, true);
  ASSERT_EQ(pool.pooledObjectsList.size(), 1u);
  EXPECT_EQ(pool.positions, std::vector<int>{0});
  EXPECT_EQ(ObjectPooler::SharedInstance.get(), &pool);
  ASSERT_EQ(pool.pooledObjectsList[0].size(), 3u);
  for (const auto& copy : pool.pooledObjectsList[0]) {
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(copy->transform().parent(), &pool.transform());
    // The position is compared in world space: the copy stands at the spawn point although its
    // parent is at (10, 0, 0). The zero local angles below mean it shares the pool's rotation.
    ExpectNear(copy->transform().position(), {3, 1, -2});
    ExpectNear(copy->transform().localEulerAngles(), {0, 0, 0});
  }
}

TEST_F(ObjectPoolerTest, HandsOutSlotsAfterTheCursorAndWraps) {
  ObjectPooler& pool = MakePool(5, true);
  std::vector<int> slots;
  for (int i = 0; i < 5; ++i) slots.push_back(SlotOf(pool, Take(pool)));
  // The cursor starts at 0 and the search begins one slot after it, so slot 0 comes last. Each
  // hand-out moves the cursor to the slot given, which leaves it at 0 again after five.
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(pool.positions[0], 0);
}

TEST_F(ObjectPoolerTest, GrowsByOneCopyAndKeepsTheCursor) {
  ObjectPooler& pool = MakePool(5, true);
  for (int i = 0; i < 5; ++i) Take(pool);
  // Slots 1 to 4 are examined and all are active, so a new copy is appended as slot 5. The cursor
  // stays at 0 instead of moving to the new slot.
  GameObject* sixth = pool.GetPooledObject(0);
  ASSERT_NE(sixth, nullptr);
  EXPECT_FALSE(sixth->activeSelf());
  ExpectNear(sixth->transform().position(), {3, 1, -2});
  EXPECT_EQ(SlotOf(pool, sixth), 5);
  EXPECT_EQ(pool.positions[0], 0);
  // Slot 1 is given back: the next search covers slots 1 to 5 and finds it first.
  pool.pooledObjectsList[0][1]->SetActive(false);
  EXPECT_EQ(SlotOf(pool, pool.GetPooledObject(0)), 1);
}

TEST_F(ObjectPoolerTest, RowThatMayNotGrowReturnsNothingWhenFull) {
  ObjectPooler& pool = MakePool(5, false);
  for (int i = 0; i < 5; ++i) Take(pool);
  EXPECT_EQ(pool.GetPooledObject(0), nullptr);
  EXPECT_EQ(pool.pooledObjectsList[0].size(), 5u);
}

TEST_F(ObjectPoolerTest, TheSlotHandedOutLastIsNotExamined) {
  for (bool expand : {true, false}) {
    SCOPED_TRACE(expand);
    ObjectPooler& pool = MakePool(5, expand);
    GameObject* last = nullptr;
    for (int i = 0; i < 5; ++i) last = Take(pool);
    last->SetActive(false);  // given back at once; slot 0 is the cursor
    GameObject* next = pool.GetPooledObject(0);
    // With the cursor at 0 the search covers slots 1 to 4 only, all active, so the free slot 0 is
    // missed. A growing row adds a sixth copy, a fixed one returns null.
    EXPECT_NE(next, last);
    EXPECT_EQ(next == nullptr, !expand);
    EXPECT_EQ(pool.pooledObjectsList[0].size(), expand ? 6u : 5u);
  }
}

TEST_F(ObjectPoolerTest, CopyUnderAnInactiveParentIsFree) {
  ObjectPooler& pool = MakePool(3, false);
  GameObject& holder = e_.CreateObject("Holder");
  GameObject* copy = Take(pool);  // slot 1
  copy->transform().SetParent(&holder.transform());
  for (int i = 0; i < 2; ++i) Take(pool);  // slots 2 and 0
  // Being free depends on the whole parent chain, not on the copy's own flag. The cursor is at 0
  // here, so the search starts at slot 1 and finds this copy at once, though its own flag is still
  // set.
  holder.SetActive(false);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(pool.GetPooledObject(0), copy);
  EXPECT_EQ(copy->transform().parent(), &holder.transform()) << "the pool never re-parents a copy";
}

TEST_F(ObjectPoolerTest, SingleCopyRowExaminesNoSlot) {
  struct Case {
    bool expand;
    size_t rowSize;
  };
  // The search covers one slot fewer than the row holds, which is none for a row of one. Even the
  // unused copy in slot 0 is passed over: a growing row appends slot 1, a fixed one gives null on
  // every call.
  for (Case c : {Case{true, 2}, Case{false, 1}}) {
    SCOPED_TRACE(c.expand);
    ObjectPooler& pool = MakePool(1, c.expand);
    GameObject* first = pool.GetPooledObject(0);
    EXPECT_EQ(first != nullptr, c.expand);
    if (first) {
      EXPECT_EQ(SlotOf(pool, first), 1);
    }
    EXPECT_EQ(pool.pooledObjectsList[0].size(), c.rowSize);
    if (!c.expand) {
      EXPECT_EQ(pool.GetPooledObject(0), nullptr);
    }
  }
}

TEST_F(ObjectPoolerTest, AddObjectBuildsAtLeastTwoCopies) {
  struct Case {
    int amount;
    size_t copies;
  };
  ObjectPooler& pool = MakePool(2, true);
  // Amounts 0 and 1 are raised to 2, larger ones are kept, and the raised amount is what the
  // stored item shows.
  for (Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{7, 7}}) {
    SCOPED_TRACE(c.amount);
    const int index = pool.AddObject(item_, c.amount, false);
    ASSERT_EQ(index, static_cast<int>(pool.pooledObjectsList.size()) - 1);
    EXPECT_EQ(pool.itemsToPool[index].amountToPool, static_cast<int>(c.copies));
    EXPECT_FALSE(pool.itemsToPool[index].shouldExpand);
    EXPECT_EQ(pool.GetAllPooledObjects(index)->size(), c.copies);
    EXPECT_EQ(pool.positions[index], 0);
  }
  // One row from MakePool plus the four added above.
  EXPECT_EQ(pool.pooledObjectsList.size(), 5u);
  EXPECT_EQ(pool.AddObject(item_, 3, true), 5)
      << "the new row's index is the number of rows before";
}

TEST_F(ObjectPoolerTest, AllPooledObjectsIsTheLiveRow) {
  ObjectPooler& pool = MakePool(2, true);
  auto* row = pool.GetAllPooledObjects(0);
  ASSERT_NE(row, nullptr);
  // Shrinking the row through the returned pointer shrinks the pool's own list, so callers hold
  // the row itself and not a copy.
  row->pop_back();
  EXPECT_EQ(pool.pooledObjectsList[0].size(), 1u);
}

TEST_F(ObjectPoolerTest, RowOutsideTheRowsLogsAndHandsOutNothing) {
  ObjectPooler& pool = MakePool(2, true);
  // The only valid index is 0; 1 is the first one past the end.
  for (int index : {-1, 1, 7}) {
    SCOPED_TRACE(index);
    // Errors add up over the passes, so each pass counts from its own start: one error from each
    // of the two calls.
    const int errors = engine::Log::ErrorCount();
    EXPECT_EQ(pool.GetPooledObject(index), nullptr);
    EXPECT_EQ(pool.GetAllPooledObjects(index), nullptr);
    EXPECT_EQ(engine::Log::ErrorCount(), errors + 2);
  }
  EXPECT_EQ(pool.pooledObjectsList[0].size(), 2u);
}

TEST_F(ObjectPoolerTest, SharedInstanceIsThePoolCreatedLast) {
  ObjectPooler& first = MakePool(2, true);
  ObjectPooler& second = MakePool(2, true);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(ObjectPooler::SharedInstance.get(), &second);
}

}  // namespace

// Every copy is built when the scene starts, so a scene's count is bounded where it is loaded.
TEST(ObjectPoolerSceneTest, ACountBeyondTheLimitIsRefusedWithItsPlace) {
  const auto path = std::filesystem::temp_directory_path() / "forgeline_pool_amount.json";
  // One value far above the range, one just above its upper end and one just below its lower end.
  for (const char* amount : {"2147483647", "10001", "-1"}) {
    SCOPED_TRACE(amount);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the loader opens it. Each pass overwrites the file.
    std::ofstream(path)
        << R"({"objects":[{"name":"Item"},{"name":"Spawn"},{"name":"Pool","components":[)"
        << R"({"type":"ObjectPooler","spawnTransform":"/Spawn","itemsToPool":[)"
        << R"({"objectToPool":"/Item","amountToPool":)" << amount << "}]}]}]}";
    engine::Engine e;
    e.SetSceneLoader(engine::SceneFileLoader(path.string()));
    try {
      e.LoadScene();
      // This failure does not end the test, so the remaining amounts still run and the file is
      // removed.
      ADD_FAILURE() << "loaded";
    } catch (const engine::SceneError& err) {
      const std::string what = err.what();
      // The place counts from zero: the pool is the third object, and its pooler is that object's
      // first component.
      EXPECT_NE(what.find("forgeline_pool_amount.json: /objects/2/components/0"), std::string::npos)
          << what;
      EXPECT_NE(what.find("itemsToPool[0].amountToPool must be 0..10000"), std::string::npos)
          << what;
    }
  }
  std::filesystem::remove(path);
}
