// The start screen leaves the level readable: its prompt and banner, and in a landscape window
// its title too, cover nothing of the play area as the renderer draws it (every mesh and world
// label above the floor, the worker among them), on a fresh store and on one where everything is
// bought, at portrait and landscape sizes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/media/renderer.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/rect_transform.h"
#include "render/draw_list.h"
#include "render/font_atlas.h"
#include "render/scene_collector.h"
#include "tests/game/game_scene.h"

namespace render {
namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{540, 960},  {1080, 2340}, {768, 1024},
                           {1280, 720}, {1920, 1080}, {2560, 1080}};

// Ground that the screens may lie over: the yard, the floor, its walls and its painted lines.
bool IsGround(const engine::GameObject& o) {
  const engine::Transform* t = &o.transform();
  while (t->parent()) t = t->parent();
  const std::string& root = t->gameObject().name;
  return root == "Yard" || root == "Floor" || root == "Walls" || root == "Markings";
}

// A screen box from projected points, clipped to the window; empty when off screen or behind.
Rect BoxOf(const CameraView& view, const std::vector<Vec3>& world, Vec2 screen) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : world) {
    const Vec3 s = view.WorldToScreen(p, screen);
    if (s.z <= 0) return {};
    lo = glm::min(lo, Vec2(s));
    hi = glm::max(hi, Vec2(s));
  }
  lo = glm::max(lo, Vec2(0));
  hi = glm::min(hi, screen);
  if (hi.x <= lo.x || hi.y <= lo.y) return {};
  return {lo, hi - lo};
}

struct Seen {
  std::string what;
  Rect box;
};

// Every mesh and world quad of the frame that is not ground, as screen boxes.
std::vector<Seen> PlayArea(SceneCollector& collector, const DrawList& list, Vec2 screen) {
  std::vector<Seen> out;
  for (const auto* instances : {&list.opaque, &list.transparent})
    for (const MeshInstance& m : *instances) {
      const auto* renderer = static_cast<const engine::Renderer*>(m.source);
      if (!renderer || IsGround(renderer->gameObject())) continue;
      Vec3 lo(1e9f), hi(-1e9f);
      for (const MeshVertex& v : collector.models().meshes().Get(m.mesh).vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
      std::vector<Vec3> corners;
      for (int i = 0; i < 8; ++i)
        corners.emplace_back(m.model * engine::Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y,
                                                    i & 4 ? hi.z : lo.z, 1));
      const Rect box = BoxOf(list.camera, corners, screen);
      if (box.size.x > 0) out.push_back({renderer->gameObject().path(), box});
    }
  const std::vector<QuadVertex>& quads = list.world.vertices();
  for (size_t q = 0; q + 3 < quads.size(); q += 4) {
    if (quads[q].color.a <= 0) continue;
    const Rect box = BoxOf(
        list.camera,
        {quads[q].position, quads[q + 1].position, quads[q + 2].position, quads[q + 3].position},
        screen);
    if (box.size.x > 0) out.push_back({"a world label or sprite", box});
  }
  return out;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// Every zone bought, as a late store holds it.
void EverythingBought(engine::PrefStore& s) {
  struct Zone {
    const char* pay;
    float price;
  };
  const Zone zones[] = {{"arm1pay", 1000},     {"arm2pay", 2000},    {"arm3pay", 1000},
                        {"arm4pay", 2000},     {"arm5pay", 1000},    {"arm6pay", 2000},
                        {"arm7pay", 1000},     {"arm8pay", 2000},    {"cnvsset2pay", 5000},
                        {"demirpay", 2000},    {"diamondpay", 3000}, {"showplat1pay", 3000},
                        {"showplat2pay", 3000}};
  for (const Zone& z : zones) s.SetFloat(z.pay, z.price);
  s.SetInt("Tutorial", 2);
  s.SetInt("HelperPiece", 3);
}

TEST(StartScreenLayout, ItsWordsLeaveThePlayAreaClear) {
  std::string error;
  std::unique_ptr<FontAtlas> font = FontAtlas::Load(FontFiles{}, error);
  if (!font) GTEST_SKIP() << error;
  engine::AudioService::SetOutput(engine::AudioOutput::Off);
  game::test::QuietLog();
  for (bool late : {false, true}) {
    for (Size size : kSizes) {
      engine::Engine e;
      const Vec2 screen(size.width, size.height);
      e.Get<engine::Input>().SetScreenSize(size.width, size.height);
      game::test::LoadSceneFrom(e, FORGELINE_SOURCE_DIR "/scenes/factory.json",
                                late ? EverythingBought : nullptr);
      e.RunFor(2);  // the start screen's elements have flown in
      ASSERT_TRUE(game::test::ObjectAt(e, "/Canvas/StartScreen", "the factory").activeSelf());
      SceneCollector collector(*font);
      DrawList list;
      collector.Collect(e, screen, {}, list);
      ASSERT_TRUE(list.hasCamera);
      const std::vector<Seen> play = PlayArea(collector, list, screen);
      EXPECT_GT(play.size(), 20u);
      std::vector<std::string> words = {"/Canvas/StartScreen/Prompt/TapToStart",
                                        "/Canvas/StartScreen/Prompt/Incremental"};
      if (size.width > size.height) words.push_back("/Canvas/StartScreen/Title");
      for (const std::string& path : words) {
        const Rect box =
            game::test::ComponentAt<engine::RectTransform>(e, path, "the factory").ScreenRect();
        for (const Seen& s : play)
          EXPECT_FALSE(Overlap(box, s.box))
              << path << " covers " << s.what << " at " << size.width << "x" << size.height
              << (late ? " (everything bought)" : " (fresh)");
      }
    }
  }
}

}  // namespace
}  // namespace render
