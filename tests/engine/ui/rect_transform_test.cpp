// RectTransform: anchor arithmetic, screen points on a scaled canvas, and the two-way sync
// between anchoredPosition and the Transform.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_test_scene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// The tolerance is wide enough for coordinates of a thousand and more, where neighbouring floats
// are already about 1e-4 apart.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectInItsParent) {
  // The size is the anchor span times the parent's size, plus sizeDelta. The local position is the
  // reference point between the anchors plus the anchored position. For the top strip the size is
  // (400 + 0, 0 + 40), and y is 100 - 10 = 90.
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vec2 size, local;
  };
  // Parent: 400 x 200, pivot in the middle, so its rect runs from (-200, -100) to (200, 100).
  const std::vector<Case> cases = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {10, 20}, {100, 50}, {10, 20}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {5, 5}, {100, 50}, {-195, -95}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {-20, -20},
       {0, 0},
       {380, 180},
       {0, 0}},
      {"top strip", {0, 1}, {1, 1}, {.5f, 1}, {0, 40}, {0, -10}, {400, 40}, {0, 90}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {30, 30}, {-10, -10}, {30, 30}, {190, 90}},
  };
  UiTestScene ui;
  GameObject& parent = ui.AddElement("Parent", {0, 0}, {400, 200});
  for (const Case& c : cases) {
    GameObject& o = ui.AddElement(c.name, {0, 0}, {0, 0}, &parent);
    RectTransform& r = *o.GetComponent<RectTransform>();
    r.SetAnchorMin(c.anchorMin);
    r.SetAnchorMax(c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetSizeDelta(c.sizeDelta);
    r.SetAnchoredPosition(c.anchored);
    // The setters only change the layout values; the sync carries them into the Transform that is
    // read below.
    r.SyncLayout();
    ExpectNear(r.size(), c.size, std::string(c.name) + " size");
    ExpectNear(Vec2(o.transform().localPosition()), c.local,
               std::string(c.name) + " local position");
    // The rect is measured from the pivot, so its lower corner is minus pivot times size: (-200,
    // -40) for the top strip.
    ExpectNear(r.rect().min, -c.pivot * c.size, std::string(c.name) + " rect min");
  }
}

TEST(RectTransformTest, ScreenPointToLocalPointOnAHalfScaleCanvas) {
  UiTestScene ui(540, 960);  // reference 1080 x 1920: one canvas unit is half a pixel
  ASSERT_FLOAT_EQ(ui.canvas->scaleFactor(), 0.5f);
  GameObject& panel = ui.AddElement("Panel", {100, -200}, {200, 100});
  GameObject& scaled = ui.AddElement("Scaled", {0, 0}, {50, 50}, &panel);
  scaled.transform().SetLocalScale({2, 2, 1});
  GameObject& turned = ui.AddElement("Turned", {0, 0}, {50, 50}, &panel);
  turned.transform().SetLocalEulerAngles({0, 0, 90});

  // Panel's pivot on screen: (270, 480) + (100, -200) * 0.5 = (320, 380).
  struct Case {
    const char* name;
    GameObject* element;
    Vec2 screen;
    Vec2 local;
  };
  // Take (345, 390): it is (25, 10) pixels from the pivot, or (50, 20) units at scale 0.5. Under
  // the scale of 2 that halves to (25, 10); under the quarter turn it is rotated back by 90
  // degrees to (20, -50).
  const std::vector<Case> cases = {
      {"pivot", &panel, {320, 380}, {0, 0}},
      {"right and up", &panel, {345, 390}, {50, 20}},
      {"screen origin", &panel, {0, 0}, {-640, -760}},
      {"under a scale of 2", &scaled, {345, 390}, {25, 10}},
      {"under a quarter turn", &turned, {345, 390}, {20, -50}},
  };
  for (const Case& c : cases) {
    std::optional<Vec2> local =
        c.element->GetComponent<RectTransform>()->ScreenPointToLocalPoint(c.screen);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(local) << c.name;
    ExpectNear(*local, c.local, c.name);
  }
  RectTransform& r = *panel.GetComponent<RectTransform>();
  // The panel is 100 x 50 pixels around (320, 380), so its right edge is at x = 370 and its top at
  // y = 405; the points lie one pixel inside and one outside.
  EXPECT_TRUE(r.ContainsScreenPoint({320 + 49, 380 + 24}));
  EXPECT_FALSE(r.ContainsScreenPoint({320 + 51, 380}));
  Rect screenRect = r.ScreenRect();
  ExpectNear(screenRect.min, {270, 355}, "screen rect min");
  ExpectNear(screenRect.size, {100, 50}, "screen rect size");
}

TEST(RectTransformTest, NoLocalPointWithoutAnOverlayOrAtScaleZero) {
  UiTestScene ui;
  GameObject& shrunk = ui.AddElement("Shrunk", {0, 0}, {100, 100});
  shrunk.transform().SetLocalScale({0, 0, 0});
  // A scale of zero cannot be inverted, so no local point exists. The empty result does not come
  // from missing the rect: a point outside one still converts, as the screen origin does in the
  // test above.
  EXPECT_FALSE(shrunk.GetComponent<RectTransform>()->ScreenPointToLocalPoint({540, 960}));

  GameObject& world = ui.engine.CreateObject("Floor labels");
  world.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
  GameObject& label = ui.engine.CreateObject("Label", &world.transform());
  EXPECT_FALSE(label.AddComponent<RectTransform>().ScreenPointToLocalPoint({540, 960}));

  // An element with no Canvas above it.
  GameObject& loose = ui.engine.CreateObject("Loose");
  EXPECT_FALSE(loose.AddComponent<RectTransform>().ScreenPointToLocalPoint({540, 960}));
}

TEST(RectTransformTest, MovingTheTransformMovesAnchoredPositionAndBack) {
  UiTestScene ui;
  GameObject& parent = ui.AddElement("Parent", {0, 0}, {400, 200});
  GameObject& o = ui.AddElement("Badge", {0, 0}, {40, 40}, &parent);
  RectTransform& r = *o.GetComponent<RectTransform>();
  r.SetAnchors({1, 1}, {1, 1});  // reference point at the parent's top-right (200, 100)
  r.SetAnchoredPosition({-20, -20});
  r.SyncLayout();
  ExpectNear(Vec2(o.transform().localPosition()), {180, 80}, "Transform follows anchoredPosition");

  o.transform().SetLocalPosition({150, 50, 7});  // as a local move tween writes it
  // No sync runs between the move and this read, so GetAnchoredPosition itself has to notice the
  // Transform's new place: (150, 50) - (200, 100) = (-50, -50).
  ExpectNear(r.GetAnchoredPosition(), {-50, -50}, "anchoredPosition follows the Transform");
  EXPECT_EQ(o.transform().localPosition().z, 7);

  o.transform().SetPosition({540 + 100, 960 + 10, 7});  // world space of an overlay is pixels
  // The parent's pivot is at pixel (540, 960) and the scale is 1, so the local position is (100,
  // 10), which is (-100, -90) from the reference point.
  ExpectNear(r.GetAnchoredPosition(), {-100, -90}, "after a world move");

  r.SetAnchoredPosition({0, 0});  // as an anchored-position tween writes it
  ui.engine.Step();               // stage 1 syncs every canvas
  ExpectNear(Vec2(o.transform().localPosition()), {200, 100}, "after the frame's sync");
  // Layout writes x and y only; z belongs to whoever set it on the Transform.
  EXPECT_EQ(o.transform().localPosition().z, 7);
}

TEST(RectTransformTest, ResizingTheScreenKeepsAnchoredPositionsAndMovesTheTransforms) {
  UiTestScene ui;
  GameObject& top = ui.AddElement("Top bar", {0, -50}, {0, 100});
  RectTransform& r = *top.GetComponent<RectTransform>();
  // Moving the anchors keeps the anchoredPosition value and changes what it is measured from, now
  // the canvas's top edge. That edge is 960 above the middle, so y is 960 - 50 = 910, and on the
  // 2400 screen 1200 - 50 = 1150.
  r.SetAnchorMin({0, 1});
  r.SetAnchorMax({1, 1});
  ui.engine.Step();
  ExpectNear(Vec2(top.transform().localPosition()), {0, 910}, "1080 x 1920");

  ui.input.SetScreenSize(1080, 2400);  // a taller phone; width matched, so scale stays 1
  ui.engine.Step();
  ExpectNear(r.anchoredPosition(), {0, -50}, "anchoredPosition kept");
  ExpectNear(Vec2(top.transform().localPosition()), {0, 1150}, "1080 x 2400");
  ExpectNear(r.size(), {1080, 100}, "stretched width");
}

TEST(RectTransformTest, ACopyTakesItsAnchoredPositionWrittenAfterInstantiate) {
  UiTestScene ui;
  GameObject& tmpl = ui.engine.CreateTemplate("Mark");
  tmpl.AddComponent<RectTransform>().SetAnchoredPosition({500, 500});
  GameObject& copy = ui.engine.Instantiate(tmpl, &ui.canvas->transform());
  RectTransform& r = *copy.GetComponent<RectTransform>();
  // Written before the copy's first frame. If the sync took the copy's inherited Transform for a
  // newer move, it would overwrite this value.
  r.SetAnchoredPosition({-30, 40});
  ui.engine.Step();
  ExpectNear(Vec2(copy.transform().localPosition()), {-30, 40}, "copy placed by anchoredPosition");
}

// The frame's walk hands each element its parent's rect; it must place every element exactly as
// the element's own chain sync does, through plain Transforms (which give their children a zero
// rect), a nested Canvas (laid out by its RectTransform) and inactive branches.
TEST(RectTransformTest, TheFramesTreeSyncPlacesEveryElementAsItsOwnChainSyncDoes) {
  // The same scene is built twice from this type, one laid out by the frame's walk and the other
  // element by element, and the results are compared.
  struct Tree {
    UiTestScene ui{720, 1600};
    std::vector<RectTransform*> elements;
    RectTransform& Add(const std::string& name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 anchored, Vec2 sizeDelta) {
      GameObject& o = ui.engine.CreateObject(name, &parent);
      RectTransform& r = o.AddComponent<RectTransform>();
      r.SetAnchors(anchorMin, anchorMax);
      // An off-centre pivot that differs in x and y, so a mix-up of axes or a forgotten pivot
      // changes the result.
      r.SetPivot({0.25f, 0.75f});
      r.SetAnchoredPosition(anchored);
      r.SetSizeDelta(sizeDelta);
      // Change and the final comparison use the position in this list, so the order of the Add
      // calls matters: 0 Panel, 1 InGroup, 2 Nested, 3 InNested, 4 Hidden, 5 InHidden.
      elements.push_back(&r);
      return r;
    }
    Tree() {
      Transform& root = ui.canvas->transform();
      RectTransform& panel = Add("Panel", root, {0, 0}, {1, 1}, {3, -7}, {-40, -60});
      // Has a plain Transform and no RectTransform, so InGroup's anchors at (1, 1) refer to a rect
      // of size zero.
      Transform& group = ui.engine.CreateObject("Group", &panel.transform()).transform();
      Add("InGroup", group, {1, 1}, {1, 1}, {-11, -13}, {20, 20});
      RectTransform& nested =
          Add("Nested", panel.transform(), {0.1f, 0.2f}, {0.9f, 0.6f}, {5, 9}, {10, -4});
      nested.gameObject().AddComponent<Canvas>();
      Add("InNested", nested.transform(), {0, 1}, {1, 1}, {0, -17}, {-8, 30});
      RectTransform& hidden =
          Add("Hidden", panel.transform(), {0.5f, 0}, {0.5f, 0}, {1, 2}, {64, 32});
      // Switched off before its child is added, so both must be laid out without ever having been
      // active together.
      hidden.gameObject().SetActive(false);
      Add("InHidden", hidden.transform(), {0, 0}, {1, 1}, {-3, 4}, {-2, -2});
    }
    void Change() {
      elements[0]->SetSizeDelta({-100, -20});                  // every reference below moves
      elements[2]->transform().SetLocalPosition({31, 17, 0});  // a Transform move
      elements[5]->SetAnchoredPosition({40, 50});              // an anchoredPosition write
      ui.input.SetScreenSize(900, 1600);
    }
  };
  Tree walked, chained;
  walked.ui.engine.Step();
  // Both trees are laid out once before Change, so the Transform move there starts from a settled
  // position and is seen as a move. The list has parents before children.
  for (RectTransform* r : chained.elements) r->SyncLayout();
  walked.Change();
  chained.Change();
  walked.ui.engine.Step();
  // No Step runs for this tree here, so each SyncLayout must pick up the new screen size through
  // its own chain of parents.
  for (RectTransform* r : chained.elements) r->SyncLayout();
  for (size_t i = 0; i < walked.elements.size(); ++i) {
    const RectTransform& w = *walked.elements[i];
    const RectTransform& c = *chained.elements[i];
    const std::string name = w.gameObject().name;
    // Exact comparison: both routes are expected to do the same arithmetic, down to the last bit.
    EXPECT_EQ(w.transform().localPosition(), c.transform().localPosition()) << name;
    EXPECT_EQ(w.anchoredPosition(), c.anchoredPosition()) << name;
  }
}

}  // namespace

// Stage 1 re-syncs only what a change reaches: the element whose values, Transform position or
// parent changed, and below it only the children whose parent rect changed. After each change
// every element must still sit where its own chain sync puts it.
TEST(RectTransformTest, AFrameResyncsOnlyTheElementsAChangeReaches) {
  struct Tree {
    UiTestScene ui;
    std::map<std::string, RectTransform*> elements;
    RectTransform& Add(const std::string& name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax,
                       Vec2 sizeDelta) {
      RectTransform& r = ui.engine.CreateObject(name, &parent).AddComponent<RectTransform>();
      r.SetAnchors(anchorMin, anchorMax);
      // The case that repeats the same anchored position depends on this value; keep the two
      // equal.
      r.SetAnchoredPosition({7, -3});
      r.SetSizeDelta(sizeDelta);
      elements[name] = &r;
      return r;
    }
    // Throws on a name that was never added, so a typo in a case stops the test instead of passing
    // quietly.
    Transform& T(const std::string& name) { return elements.at(name)->transform(); }
    Tree() {
      Transform& canvas = ui.canvas->transform();
      Transform& panel = Add("Panel", canvas, {0, 0}, {1, 1}, {-40, -60}).transform();
      Add("Strip", panel, {0, 0.5f}, {1, 0.5f}, {-10, 80});  // spans the panel's width
      Add("InStrip", T("Strip"), {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 30});
      Add("Box", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});  // a fixed size
      Add("InBox", T("Box"), {0, 0}, {1, 1}, {-8, -8});
      Add("Badge", canvas, {1, 1}, {1, 1}, {50, 50});
      Transform& plain = ui.engine.CreateObject("Plain", &canvas).transform();
      Add("InPlain", plain, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
      // Lays everything out once, so versions read after construction change only through what a
      // case does.
      ui.engine.Step();
    }
    // An element counts as synced again when its version differs between two of these snapshots.
    std::map<std::string, uint32_t> Versions() const {
      std::map<std::string, uint32_t> v;
      for (const auto& [name, r] : elements) v[name] = r->layoutVersion();
      return v;
    }
  };
  struct Case {
    const char* change;
    std::function<void(Tree&)> apply;
    // Names of exactly the elements whose version changes. With the screen's height, the Panel
    // grows from 1860 to 2340, so Strip and Box sync again; both keep their own size, so InStrip
    // and InBox do not. InPlain is spared because its plain parent hands it a zero rect whatever
    // the canvas size.
    std::set<std::string> resynced;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Tree&) {}, {}},
      {"anchors that keep the size",
       [](Tree& t) {
         // Both anchors are still one point, so the Badge moves but stays 50 x 50.
         t.elements["Badge"]->SetAnchors({0, 1}, {0, 1});
       },
       {"Badge"}},
      {"anchors that stretch",
       [](Tree& t) {
         // The Box now spans the Panel's 1040 units and becomes 1240 wide, which changes the rect
         // InBox is stretched over.
         t.elements["Box"]->SetAnchors({0, 0.5f}, {1, 0.5f});
       },
       {"Box", "InBox"}},
      {"size",
       [](Tree& t) {
         // The Panel shrinks from 1040 to 980 wide. The Strip follows its width, so InStrip is
         // reached too; the Box is synced against the new parent rect but stays 200 x 100, so
         // InBox is not.
         t.elements["Panel"]->SetSizeDelta({-100, -60});
       },
       {"Panel", "Strip", "InStrip", "Box"}},
      {"pivot",
       [](Tree& t) {
         // The size is unchanged, but the rect is measured from the pivot: its lower corner goes
         // from (-100, -50) to (0, 0), and that reaches InBox.
         t.elements["Box"]->SetPivot({0, 0});
       },
       {"Box", "InBox"}},
      {"anchored position",
       [](Tree& t) {
         // Moves the Panel without changing its rect, so its children keep their local places and
         // need no sync.
         t.elements["Panel"]->SetAnchoredPosition({5, 5});
       },
       {"Panel"}},
      {"the same anchored position again",
       [](Tree& t) {
         t.elements["Panel"]->SetAnchoredPosition({7, -3});
       },
       {}},
      {"a Transform move",
       [](Tree& t) {
         t.T("Strip").SetLocalPosition({12, 34, 0});
       },
       {"Strip"}},
      {"rotation and scale",
       [](Tree& t) {
         // Neither rotation nor scale enters the anchor arithmetic, so no element is synced.
         t.T("Box").SetLocalEulerAngles({0, 0, 30});
         t.T("Box").SetLocalScale({2, 2, 1});
       },
       {}},
      {"a new parent", [](Tree& t) { t.T("InBox").SetParent(&t.T("Strip"), false); }, {"InBox"}},
      {"the screen's height",
       [](Tree& t) { t.ui.input.SetScreenSize(1080, 2400); },
       {"Panel", "Strip", "Box", "Badge"}},
      {"deactivating and activating",
       [](Tree& t) {
         t.T("Panel").gameObject().SetActive(false);
         // A frame passes while the Panel is inactive; coming back with nothing changed must cost
         // no sync.
         t.ui.engine.Step();
         t.T("Panel").gameObject().SetActive(true);
       },
       {}},
      {"the screen, while the canvas is inactive",
       [](Tree& t) {
         t.ui.canvas->gameObject().SetActive(false);
         t.ui.input.SetScreenSize(1080, 2400);
       },
       {}},
      {"the screen, then the canvas active again",
       [](Tree& t) {
         t.ui.canvas->gameObject().SetActive(false);
         t.ui.input.SetScreenSize(1080, 2400);
         // This frame skips the inactive canvas, so the size change has to be caught up with after
         // activation and reach the same elements as in the plain screen height case.
         t.ui.engine.Step();
         t.ui.canvas->gameObject().SetActive(true);
       },
       {"Panel", "Strip", "Box", "Badge"}},
      {"a new element",
       [](Tree& t) {
         // Adding a child does not sync the Box itself.
         t.Add("New", t.T("Box"), {1, 1}, {1, 1}, {4, 4});
       },
       {"New"}},
      {"an inactive copy of a template",
       [](Tree& t) {
         GameObject& mark = t.ui.engine.CreateTemplate("Mark");
         mark.AddComponent<RectTransform>().SetAnchors({1, 0}, {1, 0});
         mark.GetComponent<RectTransform>()->SetAnchoredPosition({-5, 6});
         // The copy starts out inactive and must be laid out all the same.
         mark.SetActive(false);
         GameObject& copy = t.ui.engine.Instantiate(mark, &t.T("Box"));
         // Added to the map by hand because Instantiate bypasses Add; the template itself is not
         // tracked.
         t.elements["Copy"] = copy.GetComponent<RectTransform>();
       },
       {"Copy"}},
  };
  for (const Case& c : cases) {
    // A fresh tree for every case, so no change leaks into the next one.
    Tree t;
    const std::map<std::string, uint32_t> before = t.Versions();
    c.apply(t);
    t.ui.engine.Step();
    std::set<std::string> resynced;
    for (const auto& [name, version] : t.Versions()) {
      auto was = before.find(name);
      // An element missing from the first snapshot was added by the case and counts as synced.
      if (was == before.end() || was->second != version) resynced.insert(name);
    }
    EXPECT_EQ(resynced, c.resynced) << c.change;
    if (!t.ui.canvas->gameObject().activeSelf()) continue;  // nothing laid out while inactive
    std::map<std::string, std::pair<Vec3, Vec2>> placed;    // all read before any chain sync
    // SyncLayout works through an element's chain of parents, so reading and syncing in one loop
    // could correct a stale element before it was read and hide the error.
    for (const auto& [name, r] : t.elements)
      placed[name] = {r->transform().localPosition(), r->anchoredPosition()};
    for (const auto& [name, r] : t.elements) {
      r->SyncLayout();
      // If the frame left out an element it should have reached, its chain sync moves it now and
      // the exact comparison fails.
      EXPECT_EQ(r->transform().localPosition(), placed[name].first) << c.change << ": " << name;
      EXPECT_EQ(r->anchoredPosition(), placed[name].second) << c.change << ": " << name;
    }
  }
}
