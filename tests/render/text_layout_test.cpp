// Text layout with the real font: alignment inside the rect, wrapping at the width, explicit
// breaks, and text that is not valid UTF-8.
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "render/emoji_atlas.h"
#include "render/font_atlas.h"
#include "render/ui_collector.h"

namespace render {
namespace {

// Keeps one loaded font for the whole suite, so the tests share the atlas and any glyphs baked
// into it. Test bodies use font_ without a null check because SetUp skips them when the load
// failed.
class TextLayoutTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // release() hands ownership to the raw static pointer, so TearDownTestSuite must delete it. On
    // failure the pointer is null and the message is kept for the skip text.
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

  // Only the width can be changed: the rect keeps rect_'s min corner and height. The default of
  // 400 equals rect_'s own width, so tests that compare against rect_'s right edge or centre must
  // leave it alone.
  TextLayout Layout(const std::string& text, HAlign h, VAlign v, float width = 400) {
    TextStyle style;
    style.fontSize = 40;
    style.hAlign = h;
    style.vAlign = v;
    return LayoutText(*font_, text, engine::Rect{rect_.min, {width, rect_.size.y}}, style);
  }

  static FontAtlas* font_;
  static std::string loadError_;
  // Given as min corner and size, so it spans x 100 to 500 and y 200 to 500, with its centre at
  // (300, 350). Being away from the origin, it also catches a layout that ignores the rect's
  // position.
  engine::Rect rect_{{100, 200}, {400, 300}};
};

FontAtlas* TextLayoutTest::font_ = nullptr;
std::string TextLayoutTest::loadError_;

TEST_F(TextLayoutTest, AlignsInsideTheRect) {
  struct Case {
    HAlign h;
    VAlign v;
  };
  for (Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle},
                 Case{HAlign::Right, VAlign::Bottom}}) {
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
    // The y axis points up: top-aligned text touches y = 500 and bottom-aligned text y = 200.
    if (c.v == VAlign::Top) {
      EXPECT_NEAR(b.max().y, rect_.max().y, 0.01f);
    }
    if (c.v == VAlign::Bottom) {
      EXPECT_NEAR(b.min.y, rect_.min.y, 0.01f);
    }
    if (c.v == VAlign::Middle) {
      EXPECT_NEAR(b.center().y, rect_.center().y, 0.01f);
    }
    // Glyph quads may overhang the measured text bounds a little, so 4 units of slack are allowed
    // on either side.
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
  // The quad counts can match only if the space at a line break is not drawn and no letter is lost
  // or repeated.
  EXPECT_EQ(wrapped.quads.size(), one.quads.size()) << "spaces draw nothing either way";
}

// Words stay whole: a line breaks only at a space, however narrow the rect; best fit shrinks
// the size until every line fits (or stops at its floor).
TEST_F(TextLayoutTest, WordsStayWholeAndBestFitShrinksToTheRect) {
  // `floor` goes into minFontSize, where 0 sets no floor of its own; `fits` is the expected
  // result, not an input.
  struct Case {
    const char* text;
    float width, height;
    bool bestFit;
    float floor;
    bool fits;
  };
  const Case cases[] = {
      {"1.64K", 60, 300, false, 0, false},  // one word, too wide: whole, overflowing
      {"1.64K", 60, 300, true, 0, true},    // shrunk to fit
      {"100000", 120, 50, true, 0, true},
      {"MAX", 30, 300, true, 30, false},  // the floor is too big to fit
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
    // With a floor of 0 the size must still stay at 10 or more. "MAX" has a floor of 30, so it may
    // not shrink below that and has to report that it does not fit its 30-wide rect.
    if (c.bestFit) {
      EXPECT_GE(t.fontSize, c.floor > 0 ? c.floor : 10) << text;
    }
    if (c.fits) {
      EXPECT_LE(t.bounds.size.x, c.width + 0.1f) << text;
      EXPECT_LE(t.bounds.size.y, c.height + 0.1f) << text;
    }
    // Line starts are byte offsets into the text. A valid one is 0 or directly follows a space, so
    // the space at a break belongs to the line before it; a text of one word can only start at 0.
    for (size_t start : t.lineStarts)
      EXPECT_TRUE(start == 0 || text[start - 1] == ' ')
          << text << " breaks inside a word at " << start;
    // The width of 2000 singles out the case that already fits at size 40; a new case with that
    // width would be held to the same check.
    if (c.width == 2000) {
      EXPECT_FLOAT_EQ(t.fontSize, 40) << "a text that fits keeps its size";
    }
  }
}

TEST_F(TextLayoutTest, LineBreaksStackLinesDownwards) {
  const TextLayout t = Layout("A\nB", HAlign::Left, VAlign::Top);
  ASSERT_EQ(t.lineCount, 2);
  // Two quads for three characters: the newline breaks the line but draws nothing.
  ASSERT_EQ(t.quads.size(), 2u);
  EXPECT_GT(t.quads[0].min.y, t.quads[1].max.y - 1) << "the second line sits below the first";
}

TEST_F(TextLayoutTest, EmptyTextDrawsNothing) {
  const TextLayout t = Layout("", HAlign::Center, VAlign::Middle);
  EXPECT_TRUE(t.quads.empty());
  // Empty text counts as zero lines, not as one blank line.
  EXPECT_EQ(t.lineCount, 0);
}

TEST_F(TextLayoutTest, BrokenUtf8BecomesReplacementGlyphs) {
  // C3 opens a two-byte sequence, but 28 cannot continue it, so C3 alone is replaced and '('
  // survives. E2 82 is a three-byte sequence cut short and gives one replacement per byte: 1 + 1 +
  // 1 + 2 = 5 code points.
  const std::vector<uint32_t> cps = DecodeUtf8(std::string("a\xC3\x28\xE2\x82", 5));
  ASSERT_EQ(cps.size(), 5u);
  EXPECT_EQ(cps[0], 'a');
  EXPECT_EQ(cps[1], 0xFFFDu);
  EXPECT_EQ(cps[2], '(');
  // C5 contributes 5 << 6 = 0x140 and 9F contributes 0x1F, together 0x15F.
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
  // Scaling the UV by the atlas size gives the texel, and the atlas is read row by row with one
  // byte per texel. That texel must have the full value, 255.
  const int x = static_cast<int>(solid.x * font_->width()),
            y = static_cast<int>(solid.y * font_->height());
  EXPECT_EQ(font_->pixels()[static_cast<size_t>(y) * font_->width() + x], 255);
  EXPECT_EQ(font_->Find(0x4E00).uvMin, font_->Find('?').uvMin)
      << "characters the font lacks draw as '?'";
}

TEST(FontAtlasTest, MissingFontSaysWhichFile) {
  std::string error;
  EXPECT_EQ(FontAtlas::Load("/nonexistent/font.ttf", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// The interface's fonts: icons from the icon font, titles from the display face, characters
// baked on demand, colour emoji from the emoji font; and a sprite's glyph fitted into its rect.
TEST(FontSetTest, IconsTitlesAndEmojiComeFromTheirFontsAndFitTheirRects) {
  // A missing font fails this test, whereas TextLayoutTest skips.
  std::string error;
  std::unique_ptr<FontAtlas> font = FontAtlas::Load(FontFiles{}, error);
  ASSERT_NE(font, nullptr) << error;
  std::unique_ptr<EmojiAtlas> emoji = EmojiAtlas::Load(kEmojiFontPath, error);
  ASSERT_NE(emoji, nullptr) << error;

  const uint32_t volumeUp = 0xE050;
  ASSERT_TRUE(font->Has(volumeUp));
  // A character without a glyph falls back to the one for '?', so differing UVs show that the icon
  // has a glyph of its own.
  EXPECT_NE(font->Find(volumeUp).uvMin, font->Find('?').uvMin) << "the icon is the icon font's";
  EXPECT_NE(font->Find('A', FontFace::Display).uvMin, font->Find('A').uvMin);
  EXPECT_NE(font->Find('A', FontFace::Display).advance, font->Find('A').advance);

  // Find can change the atlas: the first lookup of an unbaked character raises the generation, and
  // a repeated lookup must leave it as it is.
  const uint64_t before = font->generation();
  font->Find(0x0416);  // a Cyrillic letter, not baked at load
  EXPECT_GT(font->generation(), before);
  const uint64_t baked = font->generation();
  font->Find(0x0416);
  EXPECT_EQ(font->generation(), baked) << "baked once";

  const EmojiGlyph* smile = emoji->Find(0x1F600);
  ASSERT_NE(smile, nullptr);
  EXPECT_NE(emoji->Find(0x1F622), smile);
  // The smile's cell holds opaque warm colour: a yellow face, not a blank or grey square.
  const int x = static_cast<int>((smile->uvMin.x + smile->uvMax.x) / 2 * emoji->width());
  const int y = static_cast<int>((smile->uvMin.y + smile->uvMax.y) / 2 * emoji->height());
  // Four bytes per texel, red first and alpha last, sampled at the centre of the glyph's cell.
  const uint8_t* p = &emoji->pixels()[(static_cast<size_t>(y) * emoji->width() + x) * 4];
  EXPECT_GT(p[3], 200);
  EXPECT_GT(p[0], p[2] + 60) << "red over blue";

  UiCollector ui(*font, emoji.get());
  const engine::Rect rect{{10, 20}, {100, 60}};
  struct Case {
    const char* glyph;
    QuadShape shape;
    const char* texture;
  };
  // The first string is U+E050 in UTF-8, the same icon as volumeUp; the second is U+1F600, the
  // smile found above. One must come out as a font glyph, the other as a picture from the emoji
  // texture.
  for (const Case& c : {Case{"\xee\x81\x90", QuadShape::Glyph, ""},
                        Case{"\xf0\x9f\x98\x80", QuadShape::Picture, kEmojiTexture}}) {
    QuadBatch batch;
    // The identity matrix leaves the vertices in the rect's own coordinates, so they can be
    // compared with it directly.
    ASSERT_TRUE(ui.AddSpriteGlyph(c.glyph, engine::Mat4(1), rect, {1, 1, 1, 1}, batch));
    ASSERT_EQ(batch.quadCount(), 1u);
    EXPECT_EQ(batch.runs()[0].picture, c.texture);
    EXPECT_EQ(static_cast<int>(batch.vertices()[0].shape.x), static_cast<int>(c.shape));
    // The box starts inside out, so the first vertex sets both corners.
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (const QuadVertex& v : batch.vertices()) {
      lo = glm::min(lo, engine::Vec2(v.position));
      hi = glm::max(hi, engine::Vec2(v.position));
    }
    // 60 is the rect's height, its shorter side, which bounds the glyph's size. The font's padding
    // scales with that size, while the emoji picture gets no allowance.
    const float pad = c.shape == QuadShape::Glyph ? font->padding() * 60 : 0;  // the field's margin
    EXPECT_GE(lo.x, rect.min.x - pad);
    EXPECT_GE(lo.y, rect.min.y - pad);
    EXPECT_LE(hi.x, rect.max().x + pad);
    EXPECT_LE(hi.y, rect.max().y + pad);
    // The rect is wider than it is high, so a fitted glyph must be centred in the spare width too:
    // the expected centre is (60, 50).
    EXPECT_NEAR((lo.y + hi.y) / 2, rect.center().y, 1);
    EXPECT_NEAR((lo.x + hi.x) / 2, rect.center().x, 1);
  }
  QuadBatch none;
  // The same emoji succeeded above, so only the absent emoji atlas can make this return false.
  EXPECT_FALSE(UiCollector(*font).AddSpriteGlyph("\xf0\x9f\x98\x80", engine::Mat4(1), rect,
                                                 {1, 1, 1, 1}, none))
      << "without the emoji font the sprite's shape stands in";
}

}  // namespace
}  // namespace render
