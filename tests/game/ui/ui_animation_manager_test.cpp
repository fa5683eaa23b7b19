// UIAnimationManager's tween operations on bare objects: what each sets at the call, when its
// delay ends, its easing, loops and completion state; and the shared instance.
#include "game/ui/ui_animation_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/game/ui/screens_scene.h"

namespace game::test {
namespace {

using engine::Ease;
using engine::GameObject;
using engine::Vec3;

class UIAnimationManagerTest : public testing::Test {
 protected:
  void SetUp() override { ui_ = &e_.CreateObject("UI").AddComponent<UIAnimationManager>(); }

  GameObject& Element(const char* name, Vec3 localPosition = {0, 0, 0}) {
    GameObject& o = e_.CreateObject(name, &parent_->transform());
    o.transform().SetLocalPosition(localPosition);
    return o;
  }
  // Tweens started between frames first advance, by a whole frame, in the next one: after the
  // frame at `started` + n frames they have run n frames.
  void RunUntil(double started, double elapsed) {
    while (Elapsed(started) + 1e-9 < elapsed) e_.Step();
  }
  double Elapsed(double started) const { return e_.time().frameTime - started; }
  double Now() const { return e_.time().frameTime; }

  engine::Engine e_;
  GameObject* parent_ = &e_.CreateObject("Parent");
  UIAnimationManager* ui_ = nullptr;
};

TEST_F(UIAnimationManagerTest, IsTheSharedInstanceAndASecondCopyDestroysItsOwnObject) {
  EXPECT_EQ(UIAnimationManager::Instance(), ui_);
  GameObject& second = e_.CreateObject("SecondUI");
  second.AddComponent<UIAnimationManager>();
  e_.Step();
  EXPECT_EQ(UIAnimationManager::Instance(), ui_);
  EXPECT_EQ(e_.FindObject("/SecondUI"), nullptr);
}

// The end point is the target's local position taken as a local position of the element, so a
// target under another parent sends it somewhere else than the target's place on screen.
TEST_F(UIAnimationManagerTest, MoveToATransformUsesItsLocalPositionNotItsWorldPlace) {
  parent_->transform().SetPosition({100, 0, 0});
  GameObject& other = e_.CreateObject("Other");
  other.transform().SetPosition({0, 500, 0});
  GameObject& target = e_.CreateObject("Target", &other.transform());
  target.transform().SetLocalPosition({10, 20, 0});
  GameObject& element = Element("Badge");

  ui_->Move(element.transform(), target.transform(), 0.2f, 0, false, Ease::Linear);
  e_.RunFor(0.5);
  const Vec3 local = element.transform().localPosition();
  EXPECT_FLOAT_EQ(local.x, 10);
  EXPECT_FLOAT_EQ(local.y, 20);
  EXPECT_FLOAT_EQ(element.transform().position().x, 110);
}

// The vector form jumps to startPos at once and holds it through the delay; then it eases.
TEST_F(UIAnimationManagerTest, MoveFromAPointHoldsItThroughTheDelayThenEases) {
  GameObject& element = Element("Button", {0, 0, 0});
  const double started = Now();
  ui_->Move(element.transform(), Vec3(0), 0.4f, 0.6f, false, Ease::OutBack, {0, -1300, 0});
  EXPECT_FLOAT_EQ(element.transform().localPosition().y, -1300);

  for (double at : {0.5, 0.7, 0.8, 0.9, 1.1}) {
    RunUntil(started, at);
    const float expected = TweenValue(-1300, 0, 0.4f, 0.6f, Ease::OutBack, Elapsed(started));
    EXPECT_NEAR(element.transform().localPosition().y, expected, 1e-2f) << "at " << at << " s";
  }
  EXPECT_FLOAT_EQ(element.transform().localPosition().y, 0);
}

TEST_F(UIAnimationManagerTest, ALoopingMoveGoesBackAndForth) {
  GameObject& element = Element("Arrow");
  const double started = Now();
  ui_->Move(element.transform(), Vec3(0, 100, 0), 0.5f, 0, true, Ease::Linear, Vec3(0));
  RunUntil(started, 0.75);  // halfway back
  EXPECT_NEAR(element.transform().localPosition().y, 50, 0.5f);
  RunUntil(started, 1.25);  // halfway out again
  EXPECT_NEAR(element.transform().localPosition().y, 50, 0.5f);
  RunUntil(started, 1.5);
  EXPECT_NEAR(element.transform().localPosition().y, 100, 0.5f);
}

struct ScaleCase {
  const char* name;
  bool activeBefore;
  bool loop;
  bool activeOnComplete;
  bool activeAfter;
};

class ScaleCompletion : public UIAnimationManagerTest,
                        public testing::WithParamInterface<ScaleCase> {};

// The completion state is applied only by a scale that ends; a looping one never does.
TEST_P(ScaleCompletion, AppliesTheActivationStateOnlyWhenTheTweenEnds) {
  const ScaleCase& c = GetParam();
  GameObject& element = Element("Banner");
  element.SetActive(c.activeBefore);
  ui_->Scale(element.transform(), 0, 1, 0.2f, Ease::Linear, 0.1f, c.loop, c.activeOnComplete);
  EXPECT_FLOAT_EQ(element.transform().localScale().x, 0);  // set at the call
  e_.RunFor(1.0);
  EXPECT_EQ(element.activeSelf(), c.activeAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleCompletion,
                         testing::Values(ScaleCase{"GrowAndShow", false, false, true, true},
                                         ScaleCase{"GrowAndHide", true, false, false, false},
                                         ScaleCase{"LoopNeverShows", false, true, true, false},
                                         ScaleCase{"LoopNeverHides", true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIAnimationManagerTest, ScaleHoldsItsStartThroughTheDelayAndEasesToTheEnd) {
  GameObject& element = Element("Panel");
  const double started = Now();
  ui_->Scale(element.transform(), 0, 1, 0.4f, Ease::OutBack, 0.1f, false, true);
  for (double at : {0.05, 0.2, 0.3, 0.45, 0.6}) {
    RunUntil(started, at);
    EXPECT_NEAR(element.transform().localScale().x,
                TweenValue(0, 1, 0.4f, 0.1f, Ease::OutBack, Elapsed(started)), 1e-4f)
        << "at " << at << " s";
  }
}

struct FadeCase {
  const char* name;
  float ownAlpha;
  bool opaque;  // FadeOpaque, else FadeTransparent
  float startAlpha, endAlpha;
};

class Fades : public UIAnimationManagerTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(Fades, SetTheStartAlphaAtOnceAndEaseWithTheDefaultEasing) {
  const FadeCase& c = GetParam();
  auto& image = Element("Image").AddComponent<engine::Image>();
  image.color = {0.2f, 0.4f, 0.6f, c.ownAlpha};
  const double started = Now();
  if (c.opaque)
    ui_->FadeOpaque(image, 0.4f, 0.2f);
  else
    ui_->FadeTransparent(image, 0.4f, 0.2f);
  EXPECT_FLOAT_EQ(image.color.a, c.startAlpha);
  for (double at : {0.1, 0.3, 0.5, 0.7}) {
    RunUntil(started, at);
    EXPECT_NEAR(
        image.color.a,
        TweenValue(c.startAlpha, c.endAlpha, 0.4f, 0.2f, engine::kDefaultEase, Elapsed(started)),
        1e-4f)
        << "at " << at << " s";
  }
  EXPECT_FLOAT_EQ(image.color.r, 0.2f);  // colour kept
  EXPECT_FLOAT_EQ(image.color.b, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fades,
                         testing::Values(FadeCase{"OpaqueToOwnAlpha", 0.6f, true, 0, 0.6f},
                                         FadeCase{"OpaqueOfInvisibleStaysInvisible", 0, true, 0, 0},
                                         FadeCase{"TransparentFromFull", 0.3f, false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIAnimationManagerTest, TextFadeComesInToItsOwnAlpha) {
  auto& label = Element("Label").AddComponent<engine::Text>();
  label.color.a = 0.8f;
  ui_->Fade(label, 0.2f, 0);
  EXPECT_FLOAT_EQ(label.color.a, 0);
  e_.RunFor(0.5);
  EXPECT_FLOAT_EQ(label.color.a, 0.8f);
}

// Each call adds its own turn to whatever the element is doing.
TEST_F(UIAnimationManagerTest, TwoRotatesAddUp) {
  GameObject& element = Element("Light");
  const double started = Now();
  ui_->Rotate(element.transform(), 1.0f, false, 0);
  ui_->Rotate(element.transform(), 1.0f, false, 0);
  RunUntil(started, 0.25);  // a quarter turn each
  EXPECT_NEAR(element.transform().eulerAngles().z, 180, 0.5f);
  RunUntil(started, 1.5);
  EXPECT_NEAR(std::cos(glm::radians(element.transform().eulerAngles().z)), 1, 1e-3f);
}

TEST_F(UIAnimationManagerTest, RotateIsLinearAfterItsDelayAndALoopKeepsTurning) {
  GameObject& element = Element("Light");
  const double started = Now();
  ui_->Rotate(element.transform(), 2.5f, true, 0.2f);
  RunUntil(started, 0.2);
  EXPECT_NEAR(element.transform().eulerAngles().z, 0, 1e-3f);
  for (double at : {0.95, 2.2, 3.95}) {  // a frame each: 108 and 288 degrees, then 180 on turn 2
    RunUntil(started, at);
    const double turned = 360 * (Elapsed(started) - 0.2) / 2.5;
    EXPECT_NEAR(std::remainder(element.transform().eulerAngles().z - turned, 360.0), 0, 0.05)
        << "at " << at << " s";
  }
}

}  // namespace
}  // namespace game::test
