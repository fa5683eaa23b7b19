// The game's screen shown whole in an output of another shape: the box, the mapping of output
// points into the screen, and the composed picture.
#include "render/letterbox.h"

#include <gtest/gtest.h>

namespace render {
namespace {

using engine::Vec2;

TEST(Letterbox, FitsTheScreenCentredWithBarsWhereTheShapesDiffer) {
  struct Case {
    const char* name;
    Vec2 screen;
    int outputWidth, outputHeight;
    Letterbox expected;
  } cases[] = {
      {"portrait in landscape: bars left and right", {540, 960}, 1920, 1080, {656, 0, 608, 1080}},
      {"landscape in portrait: bars above and below", {1920, 1080}, 540, 960, {0, 328, 540, 304}},
      {"same shape, other size: fills", {540, 960}, 1080, 1920, {0, 0, 1080, 1920}},
      {"same size", {2560, 1080}, 2560, 1080, {0, 0, 2560, 1080}},
      {"wider landscape in landscape", {2560, 1080}, 1920, 1080, {0, 135, 1920, 810}},
      {"a screen too thin still has a pixel", {1, 16384}, 100, 100, {49, 0, 1, 100}},
  };
  for (const Case& c : cases) {
    const Letterbox box = Letterbox::Fit(c.screen, c.outputWidth, c.outputHeight);
    EXPECT_EQ(box.x, c.expected.x) << c.name;
    EXPECT_EQ(box.y, c.expected.y) << c.name;
    EXPECT_EQ(box.width, c.expected.width) << c.name;
    EXPECT_EQ(box.height, c.expected.height) << c.name;
    EXPECT_EQ(box.Fills(c.outputWidth, c.outputHeight),
              c.expected.width == c.outputWidth && c.expected.height == c.outputHeight)
        << c.name;
  }
}

TEST(Letterbox, OutputPointsMapIntoTheScreen) {
  const Vec2 screen(540, 960);
  const Letterbox box = Letterbox::Fit(screen, 1920, 1080);
  EXPECT_EQ(box.ToScreen({656, 0}, screen), Vec2(0, 0));
  EXPECT_EQ(box.ToScreen({656 + 608, 1080}, screen), screen);
  EXPECT_EQ(box.ToScreen({960, 540}, screen), Vec2(270, 480));
  EXPECT_LT(box.ToScreen({100, 540}, screen).x, 0) << "a bar maps off the screen";
  EXPECT_TRUE(box.Contains({656, 0}));
  EXPECT_TRUE(box.Contains({960, 1079.5f}));
  EXPECT_FALSE(box.Contains({655.9f, 500}));
  EXPECT_FALSE(box.Contains({1264, 500}));
  EXPECT_FALSE(box.Contains({960, 1080}));
  // Filling the output, the mapping is exact: a recording's points do not drift.
  const Letterbox full = Letterbox::Fit(screen, 540, 960);
  EXPECT_EQ(full.ToScreen({123.25f, 456.5f}, screen), Vec2(123.25f, 456.5f));
}

TEST(Letterbox, ComposedPictureSitsInTheBoxOnOpaqueBlack) {
  Image picture(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x)
      picture.Set(x, y, {static_cast<uint8_t>(10 + x), static_cast<uint8_t>(20 + y), 30, 255});
  // A 2x3 box, one pixel from the left and the bottom of a 5x5 output.
  const Letterbox box{1, 1, 2, 3};
  const Image out = Letterboxed(picture, box, 5, 5);
  ASSERT_EQ(out.width, 5);
  ASSERT_EQ(out.height, 5);
  const Rgba8 black{0, 0, 0, 255};
  EXPECT_EQ(out.At(0, 0), black);
  EXPECT_EQ(out.At(4, 4), black) << "the row under the box";
  EXPECT_EQ(out.At(3, 2), black) << "right of the box";
  EXPECT_EQ(out.At(1, 1), picture.At(0, 0)) << "the picture's top row is one below the top";
  EXPECT_EQ(out.At(2, 3), picture.At(1, 2));
}

}  // namespace
}  // namespace render
