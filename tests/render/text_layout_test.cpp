// Text layout with the real font: alignment inside the rect, wrapping at the width, explicit
// breaks, and text that is not valid UTF-8.
#include <gtest/gtest.h>

#include <memory>

#include "render/font_atlas.h"
#include "render/text_layout.h"

namespace render {
namespace {

class TextLayoutTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    font_ = FontAtlas::Load(kDefaultFontPath, error).release();
    if (!font_) loadError_ = error;
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  void SetUp() override {
    if (!font_) GTEST_SKIP() << loadError_;
  }

  TextLayout Layout(const std::string& text, HAlign h, VAlign v, float width = 400) {
    TextStyle style;
    style.fontSize = 40;
    style.hAlign = h;
    style.vAlign = v;
    return LayoutText(*font_, text, engine::Rect{rect_.min, {width, rect_.size.y}}, style);
  }

  static FontAtlas* font_;
  static std::string loadError_;
  engine::Rect rect_{{100, 200}, {400, 300}};
};

FontAtlas* TextLayoutTest::font_ = nullptr;
std::string TextLayoutTest::loadError_;

TEST_F(TextLayoutTest, AlignsInsideTheRect) {
  struct Case {
    HAlign h;
    VAlign v;
  };
  for (Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle}, Case{HAlign::Right, VAlign::Bottom}}) {
    const TextLayout t = Layout("Coins 1,234", c.h, c.v);
    ASSERT_FALSE(t.quads.empty());
    EXPECT_EQ(t.lineCount, 1);
    const engine::Rect& b = t.bounds;
    if (c.h == HAlign::Left) {
      EXPECT_NEAR(b.min.x, rect_.min.x, 0.01f);
    }
    if (c.h == HAlign::Right) {
      EXPECT_NEAR(b.max().x, rect_.max().x, 0.01f);
    }
    if (c.h == HAlign::Center) {
      EXPECT_NEAR(b.center().x, rect_.center().x, 0.01f);
    }
    if (c.v == VAlign::Top) {
      EXPECT_NEAR(b.max().y, rect_.max().y, 0.01f);
    }
    if (c.v == VAlign::Bottom) {
      EXPECT_NEAR(b.min.y, rect_.min.y, 0.01f);
    }
    if (c.v == VAlign::Middle) {
      EXPECT_NEAR(b.center().y, rect_.center().y, 0.01f);
    }
    for (const GlyphQuad& q : t.quads) {
      EXPECT_GE(q.min.x, b.min.x - 4);
      EXPECT_LE(q.max.x, b.max().x + 4);
    }
  }
}

TEST_F(TextLayoutTest, WrapsAtSpacesToFitTheWidth) {
  const TextLayout one = Layout("upgrade the welding arm now", HAlign::Left, VAlign::Top, 2000);
  const TextLayout wrapped = Layout("upgrade the welding arm now", HAlign::Left, VAlign::Top, 250);
  EXPECT_EQ(one.lineCount, 1);
  EXPECT_GE(wrapped.lineCount, 2);
  EXPECT_LE(wrapped.bounds.size.x, 250.01f);
  EXPECT_EQ(wrapped.quads.size(), one.quads.size()) << "spaces draw nothing either way";
}

TEST_F(TextLayoutTest, LineBreaksStackLinesDownwards) {
  const TextLayout t = Layout("A\nB", HAlign::Left, VAlign::Top);
  ASSERT_EQ(t.lineCount, 2);
  ASSERT_EQ(t.quads.size(), 2u);
  EXPECT_GT(t.quads[0].min.y, t.quads[1].max.y - 1) << "the second line sits below the first";
}

TEST_F(TextLayoutTest, EmptyTextDrawsNothing) {
  const TextLayout t = Layout("", HAlign::Center, VAlign::Middle);
  EXPECT_TRUE(t.quads.empty());
  EXPECT_EQ(t.lineCount, 0);
}

TEST_F(TextLayoutTest, BrokenUtf8BecomesReplacementGlyphs) {
  const std::vector<uint32_t> cps = DecodeUtf8(std::string("a\xC3\x28\xE2\x82", 5));
  ASSERT_EQ(cps.size(), 5u);
  EXPECT_EQ(cps[0], 'a');
  EXPECT_EQ(cps[1], 0xFFFDu);
  EXPECT_EQ(cps[2], '(');
  EXPECT_EQ(DecodeUtf8("\xC5\x9F")[0], 0x015Fu) << "Turkish s-cedilla";
  const TextLayout t = Layout(std::string("\xFF\xFE", 2), HAlign::Left, VAlign::Top);
  EXPECT_EQ(t.quads.size(), 2u) << "each bad byte draws as '?'";
}

TEST_F(TextLayoutTest, GlyphsMapIntoTheAtlas) {
  ASSERT_TRUE(font_->Has('A'));
  const Glyph& g = font_->Find('A');
  EXPECT_GT(g.advance, 0.3f);
  EXPECT_LT(g.advance, 1.0f);
  EXPECT_GT(g.uvMax.x, g.uvMin.x);
  EXPECT_LT(g.uvMax.y, g.uvMin.y) << "atlas rows run top to bottom";
  EXPECT_GT(font_->ascent(), 0.5f);
  EXPECT_LT(font_->descent(), 0);
  const engine::Vec2 solid = font_->solidUv();
  const int x = static_cast<int>(solid.x * font_->width()), y = static_cast<int>(solid.y * font_->height());
  EXPECT_EQ(font_->pixels()[static_cast<size_t>(y) * font_->width() + x], 255);
  EXPECT_EQ(&font_->Find(0x1F600), &font_->Find('?')) << "unbaked characters fall back to '?'";
}

TEST(FontAtlasTest, MissingFontSaysWhichFile) {
  std::string error;
  EXPECT_EQ(FontAtlas::Load("/nonexistent/font.ttf", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace render
