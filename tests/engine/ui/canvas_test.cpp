// Canvas: scaling to the window, placement of overlays, draw order and scene-data checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_scene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

TEST(CanvasTest, ScaleFactorMatchesWidthHeightOrABlend) {
  struct Case {
    int width, height;
    float match;
    float scale;
  };
  // The expected values follow from a reference size of 1080 x 1920. Match 0 takes the width ratio
  // and match 1 the height ratio: 1080 x 2400 gives 1 or 2400 / 1920 = 1.25. The blend is
  // geometric: 2160 x 1920 has ratios 2 and 1, and halfway is sqrt(2), not 1.5.
  const std::vector<Case> cases = {
      {1080, 1920, 0, 1},       {540, 960, 0, 0.5f},    {540, 960, 1, 0.5f},
      {1080, 2400, 0, 1},       {1080, 2400, 1, 1.25f}, {2160, 1920, 0.5f, std::sqrt(2.0f)},
      {720, 1920, 0, 2.0f / 3}, {720, 1920, 1, 1},
  };
  for (const Case& c : cases) {
    UiTestScene ui(c.width, c.height);
    ui.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-5f)
        << c.width << "x" << c.height << " match " << c.match;
    // The size is in canvas units, so times the scale it must cover the window's width in pixels.
    EXPECT_NEAR(ui.canvas->size().x * ui.canvas->scaleFactor(), static_cast<float>(c.width), 1e-2f);
  }
}

TEST(CanvasTest, AnOverlaySitsAtTheScreenCentreAtItsScale) {
  UiTestScene ui(540, 960);
  ui.engine.Step();
  const Transform& t = ui.canvas->transform();
  EXPECT_EQ(t.position(), Vec3(270, 480, 0));
  EXPECT_EQ(t.localScale(), Vec3(0.5f));
  // The rect stays in reference units around its centre, whatever the window: 1080 x 1920 here,
  // though the window is half that.
  EXPECT_EQ(ui.canvas->rect(), (Rect{{-540, -960}, {1080, 1920}}));

  GameObject& holder = ui.engine.CreateObject("UI root");
  // Doubles whatever hangs below it. The canvas must cancel this to keep its overall scale at 0.5,
  // and does so by the next step.
  holder.transform().SetLocalScale({2, 2, 2});
  ui.canvas->transform().SetParent(&holder.transform());
  ui.engine.Step();
  EXPECT_EQ(t.lossyScale(), Vec3(0.5f));
  EXPECT_EQ(t.position(), Vec3(270, 480, 0));
}

TEST(CanvasTest, GraphicsDrawParentsFirstThenChildrenAndLaterSiblingsOnTop) {
  UiTestScene ui;
  GameObject& a = ui.AddElement("A", {0, 0}, {10, 10});
  ui.AddElement("A1", {0, 0}, {10, 10}, &a);
  GameObject& hidden = ui.AddElement("Hidden", {0, 0}, {10, 10});
  // Switches off the whole object, whereas disabling the Image of B below removes one graphic and
  // leaves the Text of the same object in the list.
  hidden.SetActive(false);
  GameObject& b = ui.AddElement("B", {0, 0}, {10, 10});
  b.AddComponent<Text>();
  b.GetComponent<Image>()->SetEnabled(false);
  std::vector<std::string> order;
  for (Graphic* g : ui.canvas->GraphicsInDrawOrder())
    order.push_back(g->gameObject().name + ":" + g->type().name);
  EXPECT_EQ(order, (std::vector<std::string>{"A:Image", "A1:Image", "B:Text"}));
}

TEST(CanvasTest, OverlaysDrawBySortOrderThenCreation) {
  UiTestScene ui;
  auto addCanvas = [&](const char* name, int sortOrder) {
    Canvas& c = ui.engine.CreateObject(name).AddComponent<Canvas>();
    c.sortOrder = sortOrder;
    return &c;
  };
  Canvas* top = addCanvas("Top", 5);
  Canvas* second = addCanvas("Second", 0);
  // Has the highest sort order, so it would come last if it were listed; being in world space, it
  // is no overlay and is left out.
  addCanvas("World", 9)->renderMode = RenderMode::WorldSpace;
  // The fixture's canvas precedes Second, which was created after it, while Top comes last for its
  // sort order of 5.
  EXPECT_EQ(Canvas::OverlaysInDrawOrder(ui.engine), (std::vector<Canvas*>{ui.canvas, second, top}));
}

TEST(CanvasTest, ANestedCanvasIsLaidOutAsAPartOfItsRoot) {
  UiTestScene ui(540, 960);
  GameObject& panel = ui.AddElement("Panel", {200, 0}, {400, 400});
  Canvas& nested = panel.AddComponent<Canvas>();
  nested.sortOrder = -100;  // ignored: the panel draws where its hierarchy puts it
  // Would change the scale if it were used; the panel's position of 200 and the hit below show
  // that the root's scaling applies.
  nested.referenceResolution = {100, 100};
  GameObject& item = ui.AddElement("Item", {0, 0}, {100, 100}, &panel);
  ui.engine.Step();
  EXPECT_EQ(Canvas::Of(item.transform()), ui.canvas);
  EXPECT_FALSE(nested.isRoot());
  EXPECT_EQ(Canvas::OverlaysInDrawOrder(ui.engine), std::vector<Canvas*>{ui.canvas});
  EXPECT_EQ(panel.transform().localPosition(), Vec3(200, 0, 0));
  // Item is centred on Panel, so both cover this point, and the child wins because it is drawn on
  // top.
  EXPECT_EQ(ui.events.Raycast(ui.Screen({200, 0})), &item);
  EXPECT_EQ(nested.Validate(), "");
}

TEST(CanvasTest, ValidateRefusesBadScaling) {
  UiTestScene ui;
  EXPECT_EQ(ui.canvas->Validate(), "");
  ui.canvas->matchWidthOrHeight = 2;
  EXPECT_NE(ui.canvas->Validate().find("matchWidthOrHeight"), std::string::npos);
  // Put back in range so that the next message can come only from the zero reference width.
  ui.canvas->matchWidthOrHeight = 0;
  ui.canvas->referenceResolution = {0, 1920};
  EXPECT_NE(ui.canvas->Validate().find("referenceResolution"), std::string::npos);
}

}  // namespace
