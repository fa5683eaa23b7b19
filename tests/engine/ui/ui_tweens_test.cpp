// Interface tweens: alpha fades that keep the colour, fill amount, anchored position.
#include "engine/ui/ui_tweens.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {
// Runs tweens on an image, a label and a rect built fresh for each test, and reads the results
// after whole engine steps. Durations are multiples of kFrame, so each Step moves a linear tween
// by a known share of its way: a two-frame tween is halfway after the first and at its target
// after the second.
constexpr float kFrame = 1.0f / 60.0f;

class UiTweenTest : public testing::Test {
 protected:
  Engine engine;
  GameObject& element = engine.CreateObject("element");
  RectTransform& rect = element.AddComponent<RectTransform>();
  Image& image = element.AddComponent<Image>();
  Text& label = engine.CreateObject("label").AddComponent<Text>();
};
}  // namespace

TEST_F(UiTweenTest, FadesChangeOnlyTheAlpha) {
  image.color = {0.2f, 0.4f, 0.6f, 1};
  label.color = {1, 0.5f, 0, 0};
  tween::Fade(image, 0, 2 * kFrame).SetEase(Ease::Linear);
  tween::Fade(label, 0.8f, 2 * kFrame).SetEase(Ease::Linear);
  engine.Step();
  EXPECT_NEAR(image.color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(label.color.a, 0.4f, 1e-5f);
  // The red written here must survive the second step: a fade that stored the whole colour at its
  // start would put 0.2 back.
  image.color.r = 0.9f;  // others may tint meanwhile
  engine.Step();
  EXPECT_EQ(image.color, (Color{0.9f, 0.4f, 0.6f, 0}));
  EXPECT_EQ(label.color, (Color{1, 0.5f, 0, 0.8f}));
}

TEST_F(UiTweenTest, FillAmountAndAnchoredPositionEndExactly) {
  image.fillAmount = 0;
  // The longest tween here, three frames, which is why two more steps follow the halfway check.
  tween::FillAmount(image, 1, 3 * kFrame).SetEase(Ease::OutBounce);
  tween::AnchorPos(rect, {120, -40}, 2 * kFrame).SetEase(Ease::Linear);
  engine.Step();
  EXPECT_NEAR(rect.anchoredPosition().x, 60, 1e-3f);
  EXPECT_NEAR(rect.anchoredPosition().y, -20, 1e-3f);
  engine.Step();
  engine.Step();
  EXPECT_EQ(image.fillAmount, 1.0f);
  EXPECT_EQ(rect.anchoredPosition(), Vec2(120, -40));
}

TEST_F(UiTweenTest, KillByElementAndDestroyedElementsEndSilently) {
  int done = 0;
  tween::Fade(image, 0, 1.0f).OnComplete([&] { ++done; });
  tween::FillAmount(image, 0, 1.0f).OnComplete([&] { ++done; });
  tween::Fade(label, 1, 1.0f).OnComplete([&] { ++done; });
  TweenService& tweens = engine.Get<TweenService>();
  // Kill with true finishes both of the image's tweens at once: they jump to their end values and
  // run OnComplete, with no step in between.
  EXPECT_EQ(tweens.Kill(image, true), 2);
  EXPECT_EQ(image.color.a, 0);
  EXPECT_EQ(image.fillAmount, 0);
  EXPECT_EQ(done, 2);
  engine.Destroy(label.gameObject());
  engine.Step();
  engine.Step();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(tweens.activeCount(), 0);
}
