// The factory's interface at every window size the game is played at: each screen's visible
// elements lie inside the window, and every text of the level set with the real font keeps its
// words whole, its lines inside its rect and (on the floor's labels) its glyphs above the floor.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/media/camera.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "render/font_atlas.h"
#include "render/text_layout.h"
#include "render/ui_collector.h"
#include "tests/game/game_scene.h"

namespace render {
namespace {

using engine::Vec2;

// Whole window pixels. Where the engine works in floats the fields are converted at the call, as
// in the `screen` vectors further down.
struct Size {
  int width, height;
};
// Order matters: ForEachSize loads the level at the first entry and then resizes that same level
// through the list, so each layout follows on from the one before it. Here 540x960 comes first and
// 2560x1080 last.
constexpr Size kSizes[] = {{540, 960},  {1080, 2340}, {768, 1024},
                           {1280, 720}, {1920, 1080}, {2560, 1080}};

// A screen: how the level is brought to it, and the subtrees that must then be seen whole.
struct Screen {
  const char* name;
  // Absolute object paths, looked up again after every resize. An inactive root yields no
  // graphics, so a screen with several roots passes its visibility count as soon as one of them
  // shows something.
  std::vector<std::string> roots;
  // A plain function pointer, so the lambdas in kScreens can't capture; whatever they need has to
  // be reached through the engine.
  void (*open)(engine::Engine&);
};

// Runs an operation by name on the first component whose type name matches. The ASSERT and the
// FAIL return from this helper only: the test is marked failed, but the caller carries on with its
// next line.
void Call(engine::Engine& e, const std::string& path, const std::string& component,
          const std::string& op, engine::OpArg arg = {}) {
  engine::GameObject& o = game::test::ObjectAt(e, path, "the factory");
  for (engine::Component* c : o.components())
    if (c->type().name == component) {
      const engine::OpInfo* info = c->type().FindOp(op);
      ASSERT_NE(info, nullptr) << component << "." << op;
      // The kind comes from the operation's own declaration, so callers fill in just the payload
      // field, such as `b` or `object`, and leave the kind alone.
      arg.kind = info->argKind;
      info->invoke(*c, arg);
      return;
    }
  FAIL() << path << " has no " << component;
}

// Press and release each get their own Step, so the pointer is down for one frame and up in the
// next, and does not change twice within one frame.
void Tap(engine::Engine& e, Vec2 at) {
  e.Get<engine::Input>().QueuePointer(0, at, true);
  e.Step();
  e.Get<engine::Input>().QueuePointer(0, at, false);
  e.Step();
}

// The tap lands at the centre of the current screen, 270, 480 in a 540x960 window, so the screen
// size must be set and the scene loaded beforehand. The run afterwards gives the level time to
// leave the start screen.
void StartLevel(engine::Engine& e) {
  Tap(e, e.Get<engine::Input>().screenSize() * 0.5f);
  e.RunFor(2);
}

// Starts the level first, so callers must not do so themselves. The flag picks the win or the lose
// screen, and the run lets its opening play out before anything is measured.
void EndScreen(engine::Engine& e, bool win) {
  StartLevel(e);
  engine::OpArg arg;
  arg.b = win;
  Call(e, "/Canvas", "UIAnimationManager", "LevelWinLoseScreenOpen", arg);
  e.RunFor(2.5);
}

const Screen kScreens[] = {
    {"Start",
     {"/Canvas/StartScreen", "/Canvas/InGameScreen", "/Canvas/Settings/Gear"},
     [](engine::Engine&) {}},
    {"InGame", {"/Canvas/InGameScreen", "/Canvas/Settings/Gear"}, StartLevel},
    {"Settings",
     {"/Canvas/Settings"},
     [](engine::Engine& e) {
       StartLevel(e);
       engine::OpArg arg;
       // The operation is handed the panel's Image component, not the panel object itself.
       arg.object = game::test::ObjectAt(e, "/Canvas/Settings/Panel", "the factory")
                        .GetComponent<engine::Image>();
       Call(e, "/Canvas/Settings", "SettingUIScript", "OpenSettingToogle", arg);
       e.RunFor(1);
     }},
    {"Upgrades",
     {"/UpgradeCanvas"},
     [](engine::Engine& e) {
       StartLevel(e);
       const engine::Vec3 zone =
           game::test::ObjectAt(e, "/UpgradeZone", "the factory").transform().position();
       // The worker is placed on the zone instead of walking there; the run that follows gives the
       // zone time to react.
       game::test::ObjectAt(e, "/Player", "the factory").transform().SetPosition(zone);
       e.RunFor(2);
       // CollectGraphics skips inactive objects, so a panel that had not opened would simply go
       // unmeasured. This check makes that a failure.
       EXPECT_TRUE(
           game::test::ObjectAt(e, "/UpgradeCanvas/Upgrades/Panel", "the factory").activeSelf());
     }},
    {"Hints",
     {"/Tutorial/Hint1", "/Tutorial/Hint2"},
     [](engine::Engine& e) {
       StartLevel(e);
       // The hints are switched on directly, without playing through the tutorial to reach them,
       // and one Step lets them take effect.
       for (const char* hint : {"/Tutorial/Hint1", "/Tutorial/Hint2"})
         game::test::ObjectAt(e, hint, "the factory").SetActive(true);
       e.Step();
     }},
    {"RichInGame",
     {"/Canvas/InGameScreen", "/Canvas/Settings/Gear"},
     [](engine::Engine& e) {
       StartLevel(e);
       // The amount is written to the preferences while the level runs, and the short run lets the
       // display pick it up. Six digits make a long value for the badge to hold.
       e.prefs().SetFloat("TotalMoney", 987654.0f);
       e.RunFor(0.5);
     }},
    {"Win", {"/Canvas/WinScreen"}, [](engine::Engine& e) { EndScreen(e, true); }},
    {"Lose", {"/Canvas/LoseScreen"}, [](engine::Engine& e) { EndScreen(e, false); }},
};

// Walks depth first and appends to `out`, a parent before its children. An inactive object cuts
// off its whole subtree, while a disabled graphic is left out alone and its children are still
// visited.
void CollectGraphics(engine::Transform& t, std::vector<engine::Graphic*>& out) {
  if (!t.gameObject().activeInHierarchy()) return;
  for (engine::Graphic* g : t.gameObject().GetComponents<engine::Graphic>())
    if (g->isActiveAndEnabled()) out.push_back(g);
  for (engine::Transform* child : t.children()) CollectGraphics(*child, out);
}

// Graphics that draw nothing are exempt from the window check: a fully transparent colour, an
// image filled to zero or an empty text. Any other kind of graphic counts as visible.
bool Visible(const engine::Graphic& g) {
  if (g.color.a <= 0) return false;
  if (const auto* image = dynamic_cast<const engine::Image*>(&g))
    return image->clampedFillAmount() > 0;
  if (const auto* text = dynamic_cast<const engine::Text*>(&g)) return !text->text.empty();
  return true;
}

// `value` laid out in the text's rect with the renderer's own style: words whole, lines inside.
TextLayout ExpectTextFits(const FontAtlas& font, const engine::Text& text, const std::string& value,
                          const std::string& where) {
  // This is the text's own rect, not its ScreenRect, so the layout is worked out in the text's
  // local units and gives the same kind of answer for overlay texts and for labels in the world.
  const engine::Rect rect = text.GetComponent<engine::RectTransform>()->rect();
  TextLayout layout = LayoutText(font, value, rect, TextStyleOf(text));
  EXPECT_TRUE(layout.fits) << where << ": \"" << value << "\" leaves its " << rect.size.x << " x "
                           << rect.size.y << " rect at size " << layout.fontSize;
  // Line starts index code points, not bytes, hence the decoding. In "GET MONEY" a line starting
  // at 4 follows the space at 3 and passes; one starting at 6 follows the 'O' at 5 and fails as a
  // broken word.
  const std::vector<uint32_t> cps = DecodeUtf8(value);
  for (size_t start : layout.lineStarts)
    EXPECT_TRUE(start == 0 || cps[start - 1] == ' ' || cps[start - 1] == '\n')
        << where << ": \"" << value << "\" breaks inside a word";
  return layout;
}

// Holds one font for a whole suite, as loading it for each test would be wasteful. TEST_P and
// TEST_F both use this fixture, and googletest runs them as separate suites, so the suite set-up
// and tear-down happen once for each. GetParam is valid only in the TEST_P body.
class FactoryLayoutTest : public testing::TestWithParam<Screen> {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // Ownership passes from the unique_ptr to the static pointer, and TearDownTestSuite deletes
    // it. On failure the pointer stays null and the reason is kept for the skip message.
    font_ = FontAtlas::Load(FontFiles{}, error).release();
    if (!font_) loadError_ = error;
  }
  static void TearDownTestSuite() {
    delete font_;
    // Reset to null because the fixture's other suite may load the font again, and SetUp judges by
    // this pointer whether there is one.
    font_ = nullptr;
  }
  void SetUp() override {
    // A missing font skips the test instead of failing it. The skip leaves SetUp at once, so the
    // width measure below is never installed with a null font.
    if (!font_) GTEST_SKIP() << loadError_;
    engine::AudioService::SetOutput(engine::AudioOutput::Off);
    game::test::QuietLog();
    // As the renderer measures texts for the badges that grow with them.
    engine::Text::SetWidthMeasure([font = font_](const engine::Text& text) {
      // Wrapping and best fit are turned off in a copy of the style, and the rect is a million
      // units each way, so the result is the width of the text unwrapped at its full font size.
      TextStyle style = TextStyleOf(text);
      style.wrap = false;
      style.bestFit = false;
      return LayoutText(*font, text.text, engine::Rect{{0, 0}, {1e6f, 1e6f}}, style).bounds.size.x;
    });
  }
  // The measure is static and holds the font pointer. Clearing it after each test keeps it from
  // outliving the font, which is deleted at the end of the suite.
  void TearDown() override { engine::Text::SetWidthMeasure({}); }

  // A fresh level shown at the first size, brought to the screen, then resized through all.
  void ForEachSize(const Screen& screen, const std::function<void(engine::Engine&, Size)>& check) {
    // Each call builds its own engine, so nothing a screen's `open` changed reaches the next test.
    // The size is set before loading, so the level starts out in a known window.
    engine::Engine e;
    e.Get<engine::Input>().SetScreenSize(kSizes[0].width, kSizes[0].height);
    game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json");
    e.RunFor(4);  // the start screen's entry is over
    screen.open(e);
    for (Size size : kSizes) {
      e.Get<engine::Input>().SetScreenSize(size.width, size.height);
      // A single Step separates the resize from the check, so the layout has to follow the new
      // size within one frame.
      e.Step();
      check(e, size);
    }
  }

  static FontAtlas* font_;
  static std::string loadError_;
};

FontAtlas* FactoryLayoutTest::font_ = nullptr;
std::string FactoryLayoutTest::loadError_;

TEST_P(FactoryLayoutTest, EveryElementAndTextStaysInsideTheWindow) {
  const Screen& screen = GetParam();
  ForEachSize(screen, [&](engine::Engine& e, Size size) {
    const std::string at = std::string(screen.name) + " at " + std::to_string(size.width) + "x" +
                           std::to_string(size.height);
    // Counts what was really measured; without it, a screen that never opened would pass with no
    // checks made.
    int seen = 0;
    for (const std::string& root : screen.roots) {
      // Gathered anew for each size, so the list reflects what is active in this window.
      std::vector<engine::Graphic*> graphics;
      CollectGraphics(game::test::ObjectAt(e, root, "the factory").transform(), graphics);
      for (engine::Graphic* g : graphics) {
        if (!Visible(*g)) continue;
        ++seen;
        const std::string where = at + ", " + g->gameObject().name;
        // Edges may stray half a pixel to allow for rounding: in a window 540 wide, a right edge
        // at 540.4 passes and one at 540.6 fails.
        const engine::Rect r = g->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(r.min.x, -0.5f) << where;
        EXPECT_GE(r.min.y, -0.5f) << where;
        EXPECT_LE(r.max().x, size.width + 0.5f) << where;
        EXPECT_LE(r.max().y, size.height + 0.5f) << where;
        if (auto* text = dynamic_cast<engine::Text*>(g))
          ExpectTextFits(*font_, *text, text->text, where);
      }
    }
    EXPECT_GT(seen, 0) << at << " shows nothing";
  });
}

// The money badge grows leftwards with its digits, keeping its right edge, and holds its text.
TEST_F(FactoryLayoutTest, TheMoneyBadgeGrowsWithItsDigits) {
  engine::Engine e;
  e.Get<engine::Input>().SetScreenSize(1080, 2340);
  game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json");
  e.RunFor(4);
  StartLevel(e);
  auto& badge = game::test::ComponentAt<engine::RectTransform>(e, "/Canvas/InGameScreen/MoneyImage",
                                                               "the factory");
  auto& text = game::test::ComponentAt<engine::Text>(e, "/Canvas/InGameScreen/MoneyImage/MoneyText",
                                                     "the factory");
  // Taken before the money changes, as a copy, so it still holds the old box when the two are
  // compared.
  const engine::Rect small = badge.ScreenRect();
  e.prefs().SetFloat("TotalMoney", 987654.0f);
  e.RunFor(0.5);
  const engine::Rect big = badge.ScreenRect();
  EXPECT_GT(text.text.size(), 3u) << text.text;
  // The badge must gain more than a fifth of its width: from 100 pixels it would have to pass 120.
  EXPECT_GT(big.size.x, small.size.x * 1.2f) << text.text;
  EXPECT_NEAR(big.max().x, small.max().x, 0.5f) << "it grows leftwards";
  const TextLayout layout = ExpectTextFits(*font_, text, text.text, "the money badge");
  // Fitting alone is not enough, since best fit could reach it by shrinking the digits. Equal
  // sizes show that the badge made the room.
  EXPECT_FLOAT_EQ(layout.fontSize, static_cast<float>(text.fontSize))
      << "room for the digits at full size";
}

INSTANTIATE_TEST_SUITE_P(Screens, FactoryLayoutTest, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<Screen>& info) {
                           // This becomes the end of the test's name, as in ".../Start".
                           // Googletest needs these to be unique and made of letters, digits and
                           // underscores, so a new screen's name must keep to that.
                           return std::string(info.param.name);
                         });

// Labels on the floor with the longest values they show: whole, inside their rects, and every
// glyph above the floor (y = 0) once the label's tilt is applied.
TEST(FactoryWorldLabels, ReadWholeAboveTheFloor) {
  std::string error;
  // A plain TEST without the fixture, so it loads and owns its font itself and installs no width
  // measure.
  std::unique_ptr<FontAtlas> font = FontAtlas::Load(FontFiles{}, error);
  if (!font) GTEST_SKIP() << error;
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  game::test::QuietLog();
  engine::Engine e;
  game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json");
  e.RunFor(1);
  int labels = 0;
  for (engine::Component* c : e.allComponents()) {
    auto* text = dynamic_cast<engine::Text*>(c);
    if (!text) continue;
    const engine::Canvas* canvas = engine::Canvas::Of(text->transform());
    // Overlay canvases are the window's interface, covered by the tests above; what remains is
    // text standing in the world.
    if (!canvas || canvas->isOverlay()) continue;
    const std::string path = text->gameObject().name;
    for (const std::string& value : {text->text, std::string("888.88K"), std::string("MAX")}) {
      const TextLayout layout = ExpectTextFits(*font, *text, value, path);
      // Glyph quads are in the label's local plane, so this matrix brings in its position, tilt
      // and scale together.
      const engine::Mat4 m = text->transform().localToWorldMatrix();
      // Just the two lower corners of each glyph are tested, at min.y on the left and on the
      // right, because a label that leans without turning over has its lowest points there.
      for (const GlyphQuad& q : layout.quads)
        for (Vec2 corner : {q.min, Vec2(q.max.x, q.min.y)}) {
          const engine::Vec3 world(m * engine::Vec4(corner, 0, 1));
          EXPECT_GE(world.y, 0.0f) << path << ": \"" << value << "\" sinks into the floor";
        }
    }
    ++labels;
  }
  // Guards against the loop finding no labels and passing without a check.
  EXPECT_GT(labels, 10);
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// The screen box of points in world space as the level's camera shows them.
engine::Rect SeenBox(const engine::Camera& camera, const std::vector<engine::Vec3>& world,
                     engine::Vec2 screen) {
  // The bounds start reversed so that the first point sets both. An empty list leaves them that
  // way, giving a box that Overlap never reports as touching anything, so callers must pass
  // points.
  engine::Vec2 lo(1e9f), hi(-1e9f);
  for (const engine::Vec3& p : world) {
    // The conversion to two components drops the depth; only the place on the screen counts.
    const engine::Vec2 s(camera.WorldToScreenPoint(p, screen));
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  return {lo, hi - lo};
}

// The eight corners of a unit box (half-size `half`) under `t`.
std::vector<engine::Vec3> BoxCorners(const engine::Transform& t,
                                     engine::Vec3 half = engine::Vec3(0.5f)) {
  std::vector<engine::Vec3> out;
  // The low three bits of `i` choose the signs of x, y and z: 5 is binary 101, which gives +x, -y,
  // +z.
  for (int i = 0; i < 8; ++i)
    out.push_back(t.TransformPoint(
        {i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z}));
  return out;
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: 0 to 10 and 10 to
// 20 fail on 10 < 10.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// While the worker charges, neither "TAP!" nor the tutorial's arrow covers the charge bar: the
// battery's and the panel computer's full bars against their generators' hints and arrows, in a
// portrait and a wide window.
TEST(FactoryChargeBars, NoHintOrArrowCoversTheBarBeingCharged) {
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  game::test::QuietLog();
  struct Case {
    const char* store;      // the battery or panel computer
    const char* generator;  // where the worker stands
    const char* hint;
    const char* arrow;
  };
  const Case cases[] = {
      {"/Set1/Battery", "/Set1/Battery/GeneratorBase/Generator",
       "/Set1/Battery/GeneratorBase/Generator/TapHint", "/Tutorial/Arrow3"},
      {"/Set1/PanelComputer", "/Set1/PanelComputer/PanelGenerator",
       "/Set1/PanelComputer/PanelGenerator/TapHint", "/Tutorial/Arrow4"},
  };
  for (Size size : {Size{540, 960}, Size{2560, 1080}}) {
    for (const Case& c : cases) {
      // A fresh level for each case, so a moved worker, a stretched bar or a shown hint never
      // carries over.
      engine::Engine e;
      const engine::Vec2 screen(size.width, size.height);
      e.Get<engine::Input>().SetScreenSize(size.width, size.height);
      game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json");
      auto at = [&](const char* path) -> engine::GameObject& {
        return game::test::ObjectAt(e, path, "the factory");
      };
      at("/Player").transform().SetPosition(at(c.generator).transform().position());
      e.RunFor(2);  // the camera catches up with the worker
      const engine::Camera* camera = engine::Camera::Main(e);
      ASSERT_NE(camera, nullptr);
      const std::string where = std::string(c.store) + " at " + std::to_string(size.width) + "x" +
                                std::to_string(size.height);
      // The scale is set on the bar, while the box is measured on its Fill child, which inherits
      // it. That gives the longest extent the charge can reach.
      engine::Transform& bar = at((std::string(c.store) + "/Model0/Bar").c_str()).transform();
      bar.SetLocalScale({1, 1, 1});  // full
      const engine::Rect barBox = SeenBox(
          *camera, BoxCorners(at((std::string(c.store) + "/Model0/Bar/Fill").c_str()).transform()),
          screen);
      // Hint and arrow are switched on after the run, and no Step follows, so game code gets no
      // frame in which to hide them again before they are measured.
      at(c.hint).SetActive(true);
      auto& hint = game::test::ComponentAt<engine::RectTransform>(e, c.hint, "the factory");
      const std::array<engine::Vec3, 4> corners = hint.GetWorldCorners();
      const engine::Rect hintBox = SeenBox(*camera, {corners.begin(), corners.end()}, screen);
      EXPECT_FALSE(Overlap(barBox, hintBox)) << where << ": TAP! covers the bar";
      engine::GameObject& arrow = at(c.arrow);
      arrow.SetActive(true);
      std::vector<engine::Vec3> arrowPoints;
      // An arrow is measured through its direct children. The half-size of 1 in y makes each
      // part's box 2 tall and 1 wide in its own space, before its scale applies.
      for (engine::Transform* part : arrow.transform().children())
        for (const engine::Vec3& p : BoxCorners(*part, {0.5f, 1.0f, 0.5f}))
          arrowPoints.push_back(p);
      EXPECT_FALSE(Overlap(barBox, SeenBox(*camera, arrowPoints, screen)))
          << where << ": the arrow covers the bar";
      // Confirms that the bar was actually more than a pixel wide on screen, so the checks above
      // compared something real.
      EXPECT_GT(barBox.size.x, 1) << where;
    }
  }
}

// The price tags on the floor, each with its kind icon, as screen boxes.
void CollectPriceTags(engine::Transform& t, const engine::Camera& camera, engine::Vec2 screen,
                      std::vector<std::pair<std::string, engine::Rect>>& out) {
  if (!t.gameObject().activeInHierarchy()) return;
  // Both the name and a Canvas are required, so an object merely called "Price" is passed over.
  if (t.gameObject().name == "Price" && t.gameObject().GetComponent<engine::Canvas>()) {
    std::vector<engine::Vec3> points;
    // The tag's rect and that of its first child, the icon, go into one box. A missing child or a
    // child without a RectTransform gives null, which is skipped.
    for (engine::RectTransform* r :
         {t.gameObject().GetComponent<engine::RectTransform>(),
          t.children().empty()
              ? nullptr
              : t.children()[0]->gameObject().GetComponent<engine::RectTransform>()})
      if (r)
        for (const engine::Vec3& p : r->GetWorldCorners()) points.push_back(p);
    out.emplace_back(t.gameObject().path(), SeenBox(camera, points, screen));
  }
  for (engine::Transform* child : t.children()) CollectPriceTags(*child, camera, screen, out);
}

// The charge gauge over a battery or panel computer, seen while the worker charges it, leaves
// every price tag readable.
TEST(FactoryChargeBars, NoGaugeCoversAPriceTag) {
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  game::test::QuietLog();
  struct Case {
    const char* store;
    const char* generator;
  };
  const Case cases[] = {
      {"/Set1/Battery", "/Set1/Battery/GeneratorBase/Generator"},
      {"/Set1/PanelComputer", "/Set1/PanelComputer/PanelGenerator"},
      {"/Set2/Battery", "/Set2/Battery/GeneratorBase/Generator"},
      {"/Set2/PanelComputer", "/Set2/PanelComputer/PanelGenerator"},
  };
  for (Size size : {Size{540, 960}, Size{1920, 1080}, Size{2560, 1080}}) {
    for (const Case& c : cases) {
      engine::Engine e;
      const engine::Vec2 screen(size.width, size.height);
      e.Get<engine::Input>().SetScreenSize(size.width, size.height);
      game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json");
      auto at = [&](const std::string& path) -> engine::GameObject& {
        return game::test::ObjectAt(e, path.c_str(), "the factory");
      };
      at("/Set2").SetActive(true);  // bought, with the show platforms still for sale
      at("/Player").transform().SetPosition(at(c.generator).transform().position());
      e.RunFor(2);  // the camera catches up with the worker
      const engine::Camera* camera = engine::Camera::Main(e);
      ASSERT_NE(camera, nullptr);
      const std::array<engine::Vec3, 4> corners = at(std::string(c.store) + "/Gauge")
                                                      .GetComponent<engine::RectTransform>()
                                                      ->GetWorldCorners();
      const engine::Rect gauge = SeenBox(*camera, {corners.begin(), corners.end()}, screen);
      std::vector<std::pair<std::string, engine::Rect>> tags;
      // The search starts from every root, so a gauge is compared with tags throughout the level,
      // not just those of its own set.
      for (engine::GameObject* root : e.roots())
        CollectPriceTags(root->transform(), *camera, screen, tags);
      EXPECT_GT(tags.size(), 5u);
      for (const auto& [path, box] : tags)
        EXPECT_FALSE(Overlap(gauge, box))
            << c.store << "'s gauge covers " << path << " at " << size.width << "x" << size.height;
    }
  }
}

// In a landscape window the tutorial's hints keep off the cutting stations (their belts and
// unloading floors) while the worker charges at either generator.
TEST(FactoryHints, InALandscapeWindowNoHintCoversTheCuttingStations) {
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  game::test::QuietLog();
  for (Size size : {Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080}}) {
    for (const char* generator :
         {"/Set1/Battery/GeneratorBase/Generator", "/Set1/PanelComputer/PanelGenerator"}) {
      engine::Engine e;
      const engine::Vec2 screen(size.width, size.height);
      e.Get<engine::Input>().SetScreenSize(size.width, size.height);
      game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json");
      auto at = [&](const std::string& path) -> engine::GameObject& {
        return game::test::ObjectAt(e, path.c_str(), "the factory");
      };
      at("/Player").transform().SetPosition(at(generator).transform().position());
      // Here the hints are shown before the run, so they have the same time as the camera to
      // settle into place.
      for (const char* hint : {"/Tutorial/Hint1", "/Tutorial/Hint2"}) at(hint).SetActive(true);
      e.RunFor(2);  // the camera catches up with the worker
      const engine::Camera* camera = engine::Camera::Main(e);
      ASSERT_NE(camera, nullptr);
      for (const char* unit : {"/Set1/Unit1", "/Set1/Unit2"}) {
        std::vector<engine::Vec3> points;
        // Floor and machine give 16 corners that merge into one screen box, so the gap between the
        // two parts counts as covered as well.
        for (const char* part : {"/Floor", "/Machine"})
          for (const engine::Vec3& p : BoxCorners(at(std::string(unit) + part).transform()))
            points.push_back(p);
        const engine::Rect station = SeenBox(*camera, points, screen);
        for (const char* hint : {"/Tutorial/Hint1/Box", "/Tutorial/Hint2/Box"}) {
          // A hint's ScreenRect is already in window pixels, while the station reached them
          // through the camera, so the two boxes can be compared directly.
          const engine::Rect box =
              game::test::ComponentAt<engine::RectTransform>(e, hint, "the factory").ScreenRect();
          EXPECT_FALSE(Overlap(station, box)) << hint << " covers " << unit << " at " << size.width
                                              << "x" << size.height << " from " << generator;
        }
      }
    }
  }
}

// The two tutorial hints may show together: their boxes never overlap.
TEST(FactoryHints, TheTwoHintsStandApartAtEverySize) {
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  game::test::QuietLog();
  engine::Engine e;
  game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json");
  for (const char* hint : {"/Tutorial/Hint1", "/Tutorial/Hint2"})
    game::test::ObjectAt(e, hint, "the factory").SetActive(true);
  // One level is resized through all sizes, as the hints depend on no camera or worker position
  // here; the Step lets the layout catch up before both boxes are read.
  for (Size size : kSizes) {
    e.Get<engine::Input>().SetScreenSize(size.width, size.height);
    e.Step();
    const engine::Rect a =
        game::test::ComponentAt<engine::RectTransform>(e, "/Tutorial/Hint1/Box", "the factory")
            .ScreenRect();
    const engine::Rect b =
        game::test::ComponentAt<engine::RectTransform>(e, "/Tutorial/Hint2/Box", "the factory")
            .ScreenRect();
    EXPECT_FALSE(Overlap(a, b)) << size.width << "x" << size.height;
  }
}

}  // namespace
}  // namespace render

namespace render {
namespace {

// The open settings panel names each of its buttons: a label beside the icon, on the panel, in
// a portrait and a landscape window.
TEST(FactorySettings, EveryButtonIsNamedBesideItsIcon) {
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  game::test::QuietLog();
  for (Size size : {Size{540, 960}, Size{1920, 1080}}) {
    engine::Engine e;
    e.Get<engine::Input>().SetScreenSize(size.width, size.height);
    game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json");
    StartLevel(e);
    engine::OpArg arg;
    arg.object = game::test::ObjectAt(e, "/Canvas/Settings/Panel", "the factory")
                     .GetComponent<engine::Image>();
    Call(e, "/Canvas/Settings", "SettingUIScript", "OpenSettingToogle", arg);
    e.RunFor(1);
    // Looks the element up by path and returns its box in window pixels, so icon, label and panel
    // are compared in the same units.
    auto rectOf = [&](const std::string& path) {
      return game::test::ComponentAt<engine::RectTransform>(e, path, "the factory").ScreenRect();
    };
    const engine::Rect panel = rectOf("/Canvas/Settings/Panel");
    for (const char* button : {"Sound", "Vibration", "Privacy"}) {
      const std::string path = std::string("/Canvas/Settings/Panel/") + button;
      const engine::Rect icon = rectOf(path), label = rectOf(path + "/Label");
      const auto& text = game::test::ComponentAt<engine::Text>(e, path + "/Label", "the factory");
      EXPECT_FALSE(text.text.empty()) << button;
      EXPECT_GE(label.min.x, icon.max().x) << button << ": the name stands right of the icon";
      // The centres may differ by less than 2 pixels in height, which keeps the name level with
      // its icon without demanding equal heights.
      EXPECT_LT(std::abs(label.center().y - icon.center().y), 2.0f) << button;
      // With the label already known to be right of the icon, its right edge and the icon's left
      // edge bound the pair, so these two checks keep both within the panel's width.
      EXPECT_LE(label.max().x, panel.max().x + 0.5f) << button << ": on the panel";
      EXPECT_GE(icon.min.x, panel.min.x - 0.5f) << button << ": on the panel";
    }
  }
}

}  // namespace
}  // namespace render
