// Quad runs: one run per texture change, untextured shapes never split a run.
#include "render/quad_batch.h"

#include <gtest/gtest.h>

namespace render {
namespace {

// Supplies one unit square that both tests add again and again, so the quads differ only in style
// and picture. The corners run from the origin up, across and back down; index 0 is therefore
// local (0, 0) and index 2, diagonally opposite, is local (1, 1).
const std::array<engine::Vec3, 4> kCorners = {engine::Vec3(0, 0, 0), engine::Vec3(0, 1, 0),
                                              engine::Vec3(1, 1, 0), engine::Vec3(1, 0, 0)};

QuadStyle Shape(QuadShape s) {
  QuadStyle style;
  style.shape = s;
  return style;
}

// The first four quads share run 0 because the opening Solid had no texture to conflict with
// a.png. The two glyphs form run 1, starting at quad 4 with an empty picture name, and b.png opens
// run 2. That makes 4 + 2 + 1 = 7 quads and 28 vertices.
TEST(QuadBatchTest, ShapesJoinAnyRunAndTexturesSplitThem) {
  QuadBatch b;
  b.Add(kCorners, {1, 1}, Shape(QuadShape::Solid));
  b.Add(kCorners, {1, 1}, Shape(QuadShape::Picture), {}, {1, 1},
        "a.png");  // the open run takes a.png
  b.Add(kCorners, {1, 1}, Shape(QuadShape::Ellipse));
  b.Add(kCorners, {1, 1}, Shape(QuadShape::Picture), {}, {1, 1}, "a.png");
  b.Add(kCorners, {1, 1}, Shape(QuadShape::Glyph));  // atlas: new run
  b.Add(kCorners, {1, 1}, Shape(QuadShape::Glyph));
  b.Add(kCorners, {1, 1}, Shape(QuadShape::Picture), {}, {1, 1}, "b.png");  // new run
  ASSERT_EQ(b.runs().size(), 3u);
  EXPECT_EQ(b.runs()[0].picture, "a.png");
  EXPECT_EQ(b.runs()[0].quadCount, 4u);
  EXPECT_EQ(b.runs()[1].picture, "");
  EXPECT_EQ(b.runs()[1].firstQuad, 4u);
  EXPECT_EQ(b.runs()[1].quadCount, 2u);
  EXPECT_EQ(b.runs()[2].picture, "b.png");
  EXPECT_EQ(b.quadCount(), 7u);
  EXPECT_EQ(b.vertices().size(), 28u);
}

TEST(QuadBatchTest, VerticesCarryCornersInOrderWithLocalCoordinates) {
  QuadBatch b;
  QuadStyle style;
  style.fill = QuadFill::Radial360;
  style.fillAmount = 0.25f;
  style.fillOrigin = 2;
  style.fillClockwise = false;
  b.Add(kCorners, {3, 4}, style);
  const auto& v = b.vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].local, engine::Vec2(0, 0));
  EXPECT_EQ(v[2].local, engine::Vec2(1, 1));
  EXPECT_EQ(v[1].position, kCorners[1]);
  // Fill packs kind, amount, origin and clockwise flag, so Radial360 is 3 and false is 0. Shape
  // keeps the size passed to Add in its last two parts.
  EXPECT_EQ(v[3].fill, engine::Vec4(3, 0.25f, 2, 0));
  EXPECT_EQ(v[3].shape, engine::Vec4(0, 0, 3, 4));
}

}  // namespace
}  // namespace render
