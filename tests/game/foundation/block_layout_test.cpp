// BlockLayout: the first line as the rules lay it out, then lines to either side, then layers.
#include "game/foundation/block_layout.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace game::test {
namespace {

TEST(BlockLayoutTest, TheLineWrapsIntoLinesBesideItThenIntoLayers) {
  engine::Engine e;
  BlockLayout& block = e.CreateObject("Pile").AddComponent<BlockLayout>();
  const engine::Vec3 step{0, 0, 1};
  EXPECT_EQ(block.Place(7, step), engine::Vec3(0, 0, 7)) << "without a line length: one line";

  block.lineLength = 2;
  block.linesPerLayer = 3;
  block.lineStep = {1, 0, 0};
  block.layerStep = {0, 0.5f, 0};
  struct Case {
    int n;
    engine::Vec3 place;
  };
  const Case cases[] = {{1, {0, 0, 1}},  {2, {0, 0, 2}},  {3, {1, 0, 1}},    {4, {1, 0, 2}},
                        {5, {-1, 0, 1}}, {6, {-1, 0, 2}}, {7, {0, 0.5f, 1}}, {9, {1, 0.5f, 1}},
                        {13, {0, 1, 1}}, {14, {0, 1, 2}}};
  for (const Case& c : cases) EXPECT_EQ(block.Place(c.n, step), c.place) << "n = " << c.n;
}

}  // namespace
}  // namespace game::test
