// The transition overlays: the first-run skip through "EntryAnimDontPlay", the filling tiles of
// the screens fixture (order, pacing, easing, the level events), and the sliding-tile and
// single-image styles on small scenes built here.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "game/foundation/progress_keys.h"
#include "game/ui/canvas_scene_exit.h"
#include "game/ui/scene_alternate_entry.h"
#include "game/ui/scene_alternate_exit.h"
#include "game/ui/scene_entry.h"
#include "game/ui/scene_exit.h"
#include "game/ui/ui_animation_manager.h"
#include "tests/game/ui/event_probe.h"
#include "tests/game/ui/screens_scene.h"

namespace game::test {
namespace {

using engine::Ease;
using engine::GameObject;
using engine::Vec3;

constexpr const char* kStart = "/Canvas/StartScreen";
constexpr const char* kInGame = "/Canvas/InGameScreen";
constexpr const char* kEntry = "/Canvas/EntryOverlay";

int StoredFlag(const engine::PrefMap& shelf) {
  auto it = shelf.find(keys::kEntryAnimDontPlay.name);
  return it == shelf.end() ? -1 : it->second.i;
}

// --- the filling tiles on the screens fixture ---------------------------------------------------

class FillingTilesTest : public ScreensScene {
 protected:
  // Frame time at which each tile's fill first left `from` (-1: never), tiles 0..4.
  struct Starts {
    std::vector<double> green = std::vector<double>(5, -1);
    std::vector<double> white = std::vector<double>(5, -1);
  };
  void Watch(const std::string& root, float from, Starts& starts) {
    for (int i = 0; i < 5; ++i) {
      const std::string n = std::to_string(i);
      Note(Component<engine::Image>(root + "/Green/G" + n).fillAmount, from, starts.green[i]);
      Note(Component<engine::Image>(root + "/White/W" + n).fillAmount, from, starts.white[i]);
    }
  }
  void Note(float fill, float from, double& at) {
    if (at < 0 && fill != from) at = Now();
  }
  UIAnimationManager& UI() { return *UIAnimationManager::Instance(); }
};

TEST_F(FillingTilesTest, TheFirstRunSkipsTheEntryAndTheNextRunPlaysIt) {
  Launch();
  EXPECT_TRUE(Active(kStart));
  EXPECT_TRUE(Active(kInGame));
  EXPECT_FALSE(Active(kEntry));
  EXPECT_TRUE(UI().entryAnimationDontPlay);
  EXPECT_EQ(StoredFlag(shelf_), 0);

  Launch();  // a restart on the same store
  EXPECT_FALSE(UI().entryAnimationDontPlay);
  EXPECT_TRUE(Active(kEntry));
  EXPECT_TRUE(Active(std::string(kEntry) + "/White"));
  EXPECT_TRUE(Active(std::string(kEntry) + "/Green"));
  EXPECT_FALSE(Active(kStart));
  EXPECT_FALSE(Active(kInGame));
  RunFor(2.0);
  EXPECT_TRUE(Active(kStart));
  EXPECT_TRUE(Active(kInGame));
  EXPECT_FALSE(Active(kEntry));
  EXPECT_EQ(StoredFlag(shelf_), 0);
}

// Green empties first, then white, each list from its last tile to its first, one physics step
// apart; the screens show 0.6 s after the last tile starts and the overlay goes 0.3 s later.
TEST_F(FillingTilesTest, EntryEmptiesGreenThenWhiteFromTheLastTileOneStepApart) {
  LaunchAgain();
  const double began = Now();  // the sequence started in this frame
  Starts starts;
  double screensAt = -1, hiddenAt = -1;
  while (Now() - began < 2.5) {
    e_->Step();
    if (Active(kEntry)) Watch(kEntry, 1, starts);
    if (screensAt < 0 && Active(kStart)) screensAt = Now();
    if (hiddenAt < 0 && !Active(kEntry)) hiddenAt = Now();
  }
  const double step = E().time().fixedDeltaTime;
  EXPECT_GE(starts.green[4] - began, 4 * step - 1e-6);  // three step waits, then one per tile
  for (int i = 3; i >= 0; --i) {
    EXPECT_GE(starts.green[i] - starts.green[i + 1], step - 1e-6) << "green " << i;
    EXPECT_LT(starts.green[i] - starts.green[i + 1], step + kFrame) << "green " << i;
  }
  EXPECT_GE(starts.white[4] - starts.green[0], 0.3 + step - 1e-6);
  EXPECT_LT(starts.white[4] - starts.green[0], 0.3 + step + kFrame);
  for (int i = 3; i >= 0; --i)
    EXPECT_NEAR(starts.white[i] - starts.white[i + 1], starts.green[3] - starts.green[4], 1e-6);
  EXPECT_NEAR(screensAt - starts.white[0], 0.6, kFrame / 2);
  EXPECT_NEAR(hiddenAt - screensAt, 0.3, kFrame / 2);
}

TEST_F(FillingTilesTest, EntryTilesEmptyOutBounceForGreenAndLinearForWhite) {
  LaunchAgain();
  const std::string g4 = std::string(kEntry) + "/Green/G4";
  const std::string w4 = std::string(kEntry) + "/White/W4";
  while (Component<engine::Image>(g4).fillAmount == 1) e_->Step();
  // Until white starts (0.3 s and five steps after the last green tile).
  ExpectTracks({{"G4", Fill(g4), 1, 0, 0.6f, 0, Ease::OutBounce}}, Now() - kFrame, 0.4);
  while (Component<engine::Image>(w4).fillAmount == 1) e_->Step();
  ExpectTracks({{"W4", Fill(w4), 1, 0, 0.6f, 0, Ease::Linear}}, Now() - kFrame, 0.7);
}

struct ExitEventCase {
  const char* name;
  bool fail;
  int next, retry;
};

class CanvasExitEvents : public FillingTilesTest,
                         public testing::WithParamInterface<ExitEventCase> {};

// White fills first, then green, from the first tile; the screens show 0.3 s before the event.
TEST_P(CanvasExitEvents, FillsWhiteThenGreenThenFiresTheEventOfItsFlag) {
  const ExitEventCase& c = GetParam();
  Launch();
  auto& probes = E().CreateObject("Probes");
  auto& next = probes.AddComponent<EventProbe>();
  auto& retry = E().CreateObject("RetryProbe").AddComponent<EventProbe>();
  UI().LevelNextMethod.calls = {next.Call()};
  UI().LevelRetryMethod.calls = {retry.Call()};
  Object(kStart).SetActive(false);
  Object(kInGame).SetActive(false);

  StartExitCanvas(c.fail);
  EXPECT_TRUE(Active("/Canvas/ExitCanvas"));
  Starts starts;
  double screensAt = -1;
  for (int frame = 0; frame < 150; ++frame) {
    e_->Step();
    Watch("/Canvas/ExitCanvas", 0, starts);
    if (screensAt < 0 && Active(kStart) && Active(kInGame)) screensAt = Now();
  }
  for (int i = 1; i < 5; ++i) {
    EXPECT_GT(starts.white[i], starts.white[i - 1]) << "white " << i;
    EXPECT_GT(starts.green[i], starts.green[i - 1]) << "green " << i;
  }
  EXPECT_GE(starts.green[0] - starts.white[4], 0.1 - 1e-6);
  EXPECT_NEAR(screensAt - starts.green[4], 0.6, kFrame / 2);
  EXPECT_EQ(next.fired, c.next);
  EXPECT_EQ(retry.fired, c.retry);
  const double firedAt = c.fail ? retry.lastFiredAt : next.lastFiredAt;
  EXPECT_NEAR(firedAt - screensAt, 0.3, kFrame / 2);
  EXPECT_NEAR(Component<engine::Image>("/Canvas/ExitCanvas/White/W0").fillAmount, 1, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasExitEvents,
                         testing::Values(ExitEventCase{"Won", false, 1, 0},
                                         ExitEventCase{"Lost", true, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FillingTilesTest, AnExitWithNothingBoundCoversTheScreenAndStops) {
  Launch();
  UI().LevelNextMethod.calls.clear();
  const int loads = E().sceneLoadCount();
  StartExitCanvas(false);
  RunFor(3.0);
  EXPECT_EQ(E().sceneLoadCount(), loads);
  EXPECT_TRUE(Active("/Canvas/ExitCanvas"));
  EXPECT_FLOAT_EQ(Component<engine::Image>("/Canvas/ExitCanvas/Green/G4").fillAmount, 1);
}

// --- the sliding-tile and single-image styles, on scenes built here -----------------------------

// A UI service with inactive start and in-game screens and an overlay root, on an empty store.
class OverlayStylesTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    ui_ = &e_.CreateObject("UI").AddComponent<UIAnimationManager>();
    ui_->StartScreen = &Screen("StartScreen");
    ui_->InGameScreen = &Screen("InGameScreen");
    root_ = &e_.CreateObject("Overlay");
  }
  // The entry animation was played on an earlier run.
  void PlayedBefore() { keys::Set(e_.prefs(), keys::kEntryAnimDontPlay, 0); }
  GameObject& Screen(const char* name) {
    GameObject& o = e_.CreateObject(name);
    o.SetActive(false);
    return o;
  }
  // A child of the overlay root, inactive until the test has filled its component.
  GameObject& Holder(const char* name) {
    GameObject& o = e_.CreateObject(name, &root_->transform());
    o.SetActive(false);
    return o;
  }
  GameObject& Piece(const char* name, Vec3 localPosition) {
    GameObject& o = e_.CreateObject(name, &root_->transform());
    o.transform().SetLocalPosition(localPosition);
    return o;
  }
  bool ScreensShown() const {
    return ui_->StartScreen->activeSelf() && ui_->InGameScreen->activeSelf();
  }
  // Frames until `done` holds; the frame time then (-1 after `limit` seconds).
  double When(const std::function<bool()>& done, double limit = 5) {
    const double end = Now() + limit;
    while (Now() < end) {
      e_.Step();
      if (done()) return Now();
    }
    return -1;
  }
  double Now() const { return e_.time().frameTime; }

  engine::Engine e_;
  UIAnimationManager* ui_ = nullptr;
  GameObject* root_ = nullptr;
};

// Twelve tiles: the last ones start sliding after 1.1 s, but the overlay goes 0.85 s after the
// sequence starts, together with the screens showing.
TEST_F(OverlayStylesTest, SceneEntryHidesItsOverlayAfterItsWaitsEvenWithTilesStillSliding) {
  PlayedBefore();
  GameObject& holder = Holder("Entry");
  auto& entry = holder.AddComponent<SceneEntry>();
  entry.Target = &Piece("Row", {0, 2000, 5}).transform();
  for (int i = 0; i < 12; ++i)
    entry.Image.push_back(
        &Piece(("Tile" + std::to_string(i)).c_str(), {100.0f * i, 0, 0}).transform());
  holder.SetActive(true);
  e_.Step();  // the entry starts
  const double began = Now();
  EXPECT_TRUE(root_->activeSelf());

  engine::Transform& tile0 = *entry.Image[0];
  engine::Transform& tile11 = *entry.Image[11];
  When([&] { return Now() - began >= 0.05 + 0.3 - 1e-9; });
  // Tile 0 slides from the frame that ends the 0.05 s wait, that frame counted whole; linear.
  const double slid = Now() - began - 0.05 + kFrame;
  EXPECT_NEAR(tile0.localPosition().y, 2000 * slid / 0.4, 1e-2);
  EXPECT_FLOAT_EQ(tile0.localPosition().x, 0);
  EXPECT_FLOAT_EQ(tile0.localPosition().z, 5 * tile0.localPosition().y / 2000);

  const double hiddenAt = When([&] { return !root_->activeSelf(); });
  EXPECT_NEAR(hiddenAt - began, 0.85, 1e-6);
  EXPECT_TRUE(ScreensShown());
  EXPECT_FLOAT_EQ(tile11.localPosition().y, 0);  // its slide had not begun
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kEntryAnimDontPlay), 0);
}

TEST_F(OverlayStylesTest, SceneEntryOnTheFirstRunShowsTheScreensAtOnceAndStoresTheFlag) {
  GameObject& holder = Holder("Entry");
  auto& entry = holder.AddComponent<SceneEntry>();
  entry.Target = &Piece("Row", {0, 2000, 0}).transform();
  ASSERT_FALSE(e_.prefs().HasKey(keys::kEntryAnimDontPlay.name));
  holder.SetActive(true);
  e_.Step();
  EXPECT_TRUE(ui_->entryAnimationDontPlay);
  EXPECT_TRUE(ScreensShown());
  EXPECT_FALSE(root_->activeSelf());
  EXPECT_EQ(e_.prefs().GetInt(keys::kEntryAnimDontPlay.name, -1), 0);
}

// Tiles jump to the row and slide back where they stood; 1.3 s on, the flag is stored as played
// and the event fires.
TEST_F(OverlayStylesTest, SceneExitSlidesTilesBackThenStoresTheFlagAndFires) {
  keys::Set(e_.prefs(), keys::kEntryAnimDontPlay, 1);
  auto& probe = e_.CreateObject("Probe").AddComponent<EventProbe>();
  ui_->LevelRetryMethod.calls = {probe.Call()};
  GameObject& holder = e_.CreateObject("Exit", &root_->transform());
  auto& exit = holder.AddComponent<SceneExit>();
  exit.Target = &Piece("Row", {0, 2000, 0}).transform();
  exit.Image = {&Piece("Tile0", {0, 0, 0}).transform(), &Piece("Tile1", {100, 0, 0}).transform()};

  const double began = Now();  // called between frames
  exit.ExitAnimation(true);
  EXPECT_FLOAT_EQ(exit.Image[1]->localPosition().y, 2000);  // placed on the row at once
  EXPECT_FLOAT_EQ(exit.Image[1]->localPosition().x, 100);
  When([&] { return Now() - began >= 0.3 - 1e-9; });
  EXPECT_NEAR(exit.Image[0]->localPosition().y, 2000 * (1 - 0.3f / 0.4f), 1e-2f);
  EXPECT_NEAR(exit.Image[1]->localPosition().y, 2000 * (1 - 0.2f / 0.4f), 1e-2f);

  const double firedAt = When([&] { return probe.fired > 0; });
  EXPECT_NEAR(firedAt - began, 1.3, 1e-6);
  EXPECT_EQ(probe.fired, 1);
  EXPECT_EQ(keys::Get(e_.prefs(), keys::kEntryAnimDontPlay), 0);
  EXPECT_FLOAT_EQ(exit.Image[0]->localPosition().y, 0);
}

TEST_F(OverlayStylesTest, TwoExitCallsRunSideBySideAndFireTwice) {
  auto& probe = e_.CreateObject("Probe").AddComponent<EventProbe>();
  ui_->LevelNextMethod.calls = {probe.Call()};
  GameObject& holder = e_.CreateObject("Exit", &root_->transform());
  auto& exit = holder.AddComponent<SceneExit>();
  exit.Target = &Piece("Row", {0, 2000, 0}).transform();
  exit.Image = {&Piece("Tile0", {0, 0, 0}).transform()};
  exit.ExitAnimation(false);
  e_.Step();
  exit.ExitAnimation(false);
  e_.RunFor(2.0);
  EXPECT_EQ(probe.fired, 2);
}

// Swell, a half turn through the Euler angles, the flight up with the shrink back; the screens
// show at 0.65 s and the overlay goes at 0.95 s.
TEST_F(OverlayStylesTest, SceneAlternateEntryRunsItsStepsOnTime) {
  PlayedBefore();
  GameObject& holder = Holder("Entry");
  auto& entry = holder.AddComponent<SceneAlternateEntry>();
  GameObject& image = Piece("Cover", {0, 0, 0});
  image.SetActive(false);
  entry.Image = &image.transform();
  entry.Target = &Piece("Away", {0, 3000, 0}).transform();
  holder.SetActive(true);
  e_.Step();
  const double began = Now();
  EXPECT_TRUE(image.activeSelf());

  When([&] { return Now() - began >= 0.6 - 1e-9; });  // 0.3 s into the turn, its frame counted
  const float turned = 180 * engine::EaseValue(Ease::OutSine, (0.3f + 1.0f / 60) / 0.8f);
  EXPECT_NEAR(image.transform().localEulerAngles().z, turned, 1.0f);
  EXPECT_GT(image.transform().position().y, 0);  // the flight has begun (at 0.45 s)

  const double shownAt = When([&] { return ScreensShown(); });
  EXPECT_NEAR(shownAt - began, 0.65, 1e-6);
  EXPECT_TRUE(root_->activeSelf());
  const double hiddenAt = When([&] { return !root_->activeSelf(); });
  EXPECT_NEAR(hiddenAt - began, 0.95, 1e-6);
}

TEST_F(OverlayStylesTest, SceneAlternateExitLiftsItselfDropsTheImageAndFiresAfterItsSteps) {
  auto& probe = e_.CreateObject("Probe").AddComponent<EventProbe>();
  ui_->LevelNextMethod.calls = {probe.Call()};
  GameObject& holder = e_.CreateObject("Exit", &root_->transform());
  holder.transform().SetPosition({0, 100, 0});
  auto& exit = holder.AddComponent<SceneAlternateExit>();
  GameObject& image = e_.CreateObject("Cover", &holder.transform());
  exit.Image = &image.transform();
  exit.Target = &Piece("Away", {0, 3000, 0}).transform();

  const double began = Now();
  exit.ExitAnimation(false);
  EXPECT_FLOAT_EQ(holder.transform().position().y, 3000);
  When([&] { return Now() - began >= 0.4 - 1e-9; });
  EXPECT_FLOAT_EQ(image.transform().position().y, 100);  // back at the noted height
  EXPECT_NEAR(image.transform().localScale().x, 2, 1e-5f);
  const double firedAt = When([&] { return probe.fired > 0; });
  EXPECT_NEAR(firedAt - began, 0.9, 1e-6);
  When([&] { return Now() - began >= 1.5; });
  EXPECT_NEAR(image.transform().localScale().x, 50, 1e-3f);
  // Turned the other way: -180 reads back as 180.
  EXPECT_NEAR(image.transform().localEulerAngles().z, 180, 0.01f);
}

}  // namespace
}  // namespace game::test
