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

// Words stay whole: a line breaks only at a space, however narrow the rect; best fit shrinks
// the size until every line fits (or stops at its floor).
TEST_F(TextLayoutTest, WordsStayWholeAndBestFitShrinksToTheRect) {
  struct Case {
    const char* text;
    float width, height;
    bool bestFit;
    float floor;
    bool fits;
  };
  const Case cases[] = {
      {"1.64K", 60, 300, false, 0, false},            // one word, too wide: whole, overflowing
      {"1.64K", 60, 300, true, 0, true},              // shrunk to fit
      {"100000", 120, 50, true, 0, true},
      {"MAX", 30, 300, true, 30, false},              // the floor is too big to fit
      {"Now charge the panel computer", 400, 300, true, 0, true},
      {"upgrade the welding arm now", 2000, 300, true, 0, true},
  };
  for (const Case& c : cases) {
    TextStyle style;
    style.fontSize = 40;
    style.hAlign = HAlign::Center;
    style.vAlign = VAlign::Middle;
    style.bestFit = c.bestFit;
    style.minFontSize = c.floor;
    const engine::Rect rect{{0, 0}, {c.width, c.height}};
    const std::string text = c.text;
    const TextLayout t = LayoutText(*font_, text, rect, style);
    EXPECT_EQ(t.fits, c.fits) << text;
    EXPECT_LE(t.fontSize, 40) << text;
    if (c.bestFit) {
      EXPECT_GE(t.fontSize, c.floor > 0 ? c.floor : 10) << text;
    }
    if (c.fits) {
      EXPECT_LE(t.bounds.size.x, c.width + 0.1f) << text;
      EXPECT_LE(t.bounds.size.y, c.height + 0.1f) << text;
    }
    for (size_t start : t.lineStarts)
      EXPECT_TRUE(start == 0 || text[start - 1] == ' ') << text << " breaks inside a word at " << start;
    if (c.width == 2000) {
      EXPECT_FLOAT_EQ(t.fontSize, 40) << "a text that fits keeps its size";
    }
  }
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
