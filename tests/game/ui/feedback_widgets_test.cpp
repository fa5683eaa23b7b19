// The feedback widgets: tap marks on the screens fixture (one per new touch, at its point, gone
// after 0.4 s), press/release buttons, and frame animations on both renderer kinds.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/media/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/button_mouse_down_up.h"
#include "game/ui/gif.h"
#include "game/ui/tap_feed_back.h"
#include "tests/game/ui/event_probe.h"
#include "tests/game/ui/screens_scene.h"

namespace game::test {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr const char* kTaps = "/Canvas/TapFeedback";

class TapFeedBackTest : public ScreensScene {
 protected:
  int Marks() { return Tf(kTaps).childCount(); }
  // A point away from every button (under the joystick's area only).
  static constexpr Vec2 kOpenFloor{300, 300};
};

TEST_F(TapFeedBackTest, AHeldTouchMakesOneMark) {
  Launch();
  Input().QueuePointer(1, kOpenFloor, true);
  int most = 0, made = 0, last = 0;
  for (int frame = 0; frame < 12; ++frame) {
    e_->Step();
    if (Marks() > last) made += Marks() - last;
    last = Marks();
    most = std::max(most, Marks());
  }
  EXPECT_EQ(made, 1);
  EXPECT_EQ(most, 1);
}

// Marks sit at their touch points (canvas units are pixels on this screen), grow from nothing
// linearly over 0.4 s while fading in, and are then destroyed.
TEST_F(TapFeedBackTest, TwoFingersInOneFrameMakeTwoMarksThatGrowAndGo) {
  Launch();
  Input().QueuePointer(1, {200, 400}, true);
  Input().QueuePointer(2, {800, 1500}, true);
  const double started = Now();
  e_->Step();
  ASSERT_EQ(Marks(), 2);
  engine::Transform& first = *Tf(kTaps).GetChild(0);
  engine::Transform& second = *Tf(kTaps).GetChild(1);
  const Vec2 centre = Input().screenSize() * 0.5f;
  EXPECT_EQ(first.gameObject().GetComponent<engine::RectTransform>()->anchoredPosition(),
            Vec2(200, 400) - centre);
  EXPECT_EQ(second.gameObject().GetComponent<engine::RectTransform>()->anchoredPosition(),
            Vec2(800, 1500) - centre);
  auto& image = *first.gameObject().GetComponent<engine::Image>();
  const float alpha =
      Component<TapFeedBack>(kTaps).ClickFeedback->GetComponent<engine::Image>()->color.a;
  ExpectTracks(
      {{"mark scale", [&] { return first.localScale().x; }, 0, 1, 0.4f, 0, engine::Ease::Linear},
       {"mark alpha", [&] { return image.color.a; }, 0, alpha, 0.4f, 0, engine::kDefaultEase}},
      started, 0.4 - kFrame);
  e_->Step();  // the scale ends; the destroy takes effect at the end of that frame
  EXPECT_EQ(Marks(), 0);
}

TEST_F(TapFeedBackTest, MakesNoMarkWhileInactive) {
  Launch();
  Object(kTaps).SetActive(false);
  Input().QueuePointer(1, kOpenFloor, true);
  Frames(3);
  Object(kTaps).SetActive(true);
  Frames(3);
  EXPECT_EQ(Marks(), 0);
}

struct PressCase {
  const char* name;
  bool interactable;
  bool setEnable;
  int downs, ups;
  bool enabledAfter;
};

class ButtonMouseDownUpTest : public testing::TestWithParam<PressCase> {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    GameObject& canvas = e_.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    GameObject& element = e_.CreateObject("Pad", &canvas.transform());
    element.AddComponent<engine::RectTransform>().SetSizeDelta({400, 400});
    element.AddComponent<engine::Image>();
    button_ = &element.AddComponent<ButtonMouseDownUp>();
    down_ = &e_.CreateObject("Down").AddComponent<EventProbe>();
    up_ = &e_.CreateObject("Up").AddComponent<EventProbe>();
    button_->MouseDown.calls = {down_->Call()};
    button_->MouseUp.calls = {up_->Call()};
  }
  void Press(bool down) {
    e_.Get<engine::Input>().QueuePointer(0, {540, 960}, down);
    e_.Step();
  }

  engine::Engine e_;
  ButtonMouseDownUp* button_ = nullptr;
  EventProbe* down_ = nullptr;
  EventProbe* up_ = nullptr;
};

// With SetEnable false the press disables the component, so its release and the next press are
// not heard; SetEnable true hears both, every time; not interactable hears nothing and keeps
// its enabled state.
TEST_P(ButtonMouseDownUpTest, FiresPressAndReleaseAsTheSwitchesSay) {
  const PressCase& c = GetParam();
  button_->interactable = c.interactable;
  button_->SetEnable = c.setEnable;
  for (int i = 0; i < 2; ++i) {
    Press(true);
    Press(false);
  }
  EXPECT_EQ(down_->fired, c.downs);
  EXPECT_EQ(up_->fired, c.ups);
  EXPECT_EQ(button_->enabled(), c.enabledAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonMouseDownUpTest,
                         testing::Values(PressCase{"DisablesItselfAfterThePress", true, false, 1, 0,
                                                   false},
                                         PressCase{"StaysEnabled", true, true, 2, 2, true},
                                         PressCase{"NotInteractable", false, false, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class GifTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearRecent();
    for (int i = 0; i < 3; ++i) frames_.push_back(std::make_shared<engine::Sprite>());
  }
  Gif& Make(GameObject& o) {
    Gif& gif = o.AddComponent<Gif>();
    for (const auto& f : frames_) gif.gifSteps.emplace_back(f);
    return gif;
  }
  // Physics steps until the shown frame changes (at most 100).
  template <class Shown>
  int StepsUntilChange(Shown shown) {
    const engine::Sprite* before = shown();
    for (int steps = 1; steps <= 100; ++steps) {
      const uint64_t target = e_.time().fixedStepCount + 1;
      while (e_.time().fixedStepCount < target) e_.Step();
      if (shown() != before) return steps;
    }
    return -1;
  }
  int FrameIndex(const engine::Sprite* s) const {
    for (size_t i = 0; i < frames_.size(); ++i)
      if (frames_[i].get() == s) return static_cast<int>(i);
    return -1;
  }
  // Steps whose float sum first exceeds `stepTime`: how long one frame shows.
  int StepsPerFrame(float stepTime) const {
    float timer = 0;
    int steps = 0;
    while (!(timer > stepTime)) {
      timer += e_.time().fixedDeltaTime;
      ++steps;
    }
    return steps;
  }

  engine::Engine e_;
  std::vector<std::shared_ptr<engine::Sprite>> frames_;
};

TEST_F(GifTest, CyclesItsFramesOnASpriteRendererAtWholeStepsPastStepTime) {
  GameObject& o = e_.CreateObject("Sparkle");
  auto& renderer = o.AddComponent<engine::SpriteRenderer>();
  Make(o).stepTime = 0.1f;
  e_.Step();
  ASSERT_EQ(FrameIndex(renderer.sprite.get()), 0);
  auto shown = [&] { return renderer.sprite.get(); };
  const int perFrame = StepsPerFrame(0.1f);
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    // The start frame's own steps are counted from the first physics step after the start.
    EXPECT_EQ(StepsUntilChange(shown), perFrame) << "change " << i;
    order.push_back(FrameIndex(renderer.sprite.get()));
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(GifTest, PlaysOnAnInterfaceImageWhenThereIsNoSpriteRenderer) {
  GameObject& o = e_.CreateObject("Icon");
  auto& image = o.AddComponent<engine::Image>();
  Make(o).stepTime = 0.05f;
  e_.Step();
  EXPECT_EQ(FrameIndex(image.sprite.get()), 0);
  EXPECT_EQ(StepsUntilChange([&] { return image.sprite.get(); }), StepsPerFrame(0.05f));
  EXPECT_EQ(FrameIndex(image.sprite.get()), 1);
}

TEST_F(GifTest, WithNothingToShowOnItReportsTheErrorAndShowsNothing) {
  GameObject& o = e_.CreateObject("Bare");
  Make(o);
  e_.RunFor(1.0);
  ASSERT_EQ(engine::Log::ErrorCount(), 1);
  bool found = false;
  for (const auto& entry : engine::Log::Recent())
    found = found || (entry.level == engine::LogLevel::Error &&
                      entry.message == "Sprite için component bulunamadı");
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace game::test
