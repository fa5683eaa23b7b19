// CubeCreator: one cube per physics step for a collider staying in its volume, each one unit
// further along negative local Z; an empty row starts at local z 0.
#include "game/sites/cube_creator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"

namespace game {
namespace {

using engine::GameObject;

class CubeCreatorTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    cube_ = &e_.CreateTemplate("Cube");
    GameObject& o = e_.CreateObject("Creator");
    o.transform().SetPosition({2, 0.5f, 3});
    auto& volume = o.AddComponent<engine::BoxCollider>();
    volume.SetTrigger(true);
    volume.SetSize({2, 2, 2});
    creator_ = &o.AddComponent<CubeCreator>();
    creator_->cube = cube_;
  }

  // An untagged moving body inside the volume for the entry step and `stays` more steps.
  void Visit(int stays) {
    GameObject& visitor = e_.CreateObject("Visitor");
    visitor.AddComponent<engine::Rigidbody>().isKinematic = true;
    visitor.AddComponent<engine::BoxCollider>();
    visitor.transform().SetPosition({2, 0.5f, 3});
    const uint64_t until = e_.time().fixedStepCount + 1 + static_cast<uint64_t>(stays);
    while (e_.time().fixedStepCount < until) e_.Step();
    visitor.SetActive(false);
    e_.RunFor(0.2);
  }

  std::vector<float> RowZ() const {
    std::vector<float> z;
    for (const auto& c : creator_->cubes) z.push_back(c->transform().localPosition().z);
    return z;
  }

  engine::Engine e_;
  GameObject* cube_ = nullptr;
  CubeCreator* creator_ = nullptr;
};

TEST_F(CubeCreatorTest, GrowsTheSeededRowByOneCubePerStay) {
  GameObject& seed = e_.CreateObject("Seed", &creator_->transform());
  creator_->cubes.emplace_back(&seed);
  Visit(3);
  EXPECT_EQ(RowZ(), (std::vector<float>{0, -1, -2, -3}));
  for (size_t i = 1; i < creator_->cubes.size(); ++i) {
    engine::Transform& t = creator_->cubes[i]->transform();
    EXPECT_EQ(t.parent(), &creator_->transform());
    EXPECT_EQ(t.gameObject().name, "Cube");
    EXPECT_FLOAT_EQ(t.localPosition().x, 2);  // the creator's world x and y, as laid out
    EXPECT_FLOAT_EQ(t.localPosition().y, 0.5f);
  }
}

TEST_F(CubeCreatorTest, AnEmptyRowStartsAtLocalZeroAndNoVisitorAddsNothing) {
  e_.RunFor(0.5);
  EXPECT_TRUE(creator_->cubes.empty());
  Visit(2);
  EXPECT_EQ(RowZ(), (std::vector<float>{0, -1}));
}

}  // namespace
}  // namespace game
