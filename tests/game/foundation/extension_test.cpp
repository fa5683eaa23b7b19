// Extension: FormatNumber at every border and tie, and the small helpers.
#include "game/foundation/extension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"

using engine::GameObject;
using engine::Vec3;
using game::Extension;

namespace {

// Checks the static helpers of Extension, from number text and arithmetic to edits of scene
// objects. The number and arithmetic cases need no engine, while Shuffle draws from the running
// engine's random source and so needs one alive. The scene tests share a fixture engine and call
// Step where a deferred destruction has to take effect.
TEST(FormatNumberTest, Table) {
  struct Case {
    float num;
    const char* text;
  };
  // The unit is chosen on the unrounded size, with strict borders: 999 stays plain, yet 999.4 is
  // above 999 and becomes 0.9994, which rounds to 1K. Rounding has two stages, first to 7
  // significant digits and then half away from zero to the unit's decimals. So 1045 / 1000 =
  // 1.04499996 first becomes 1.045000 and then 1.05; rounding the binary value directly would give
  // 1.04.
  const Case cases[] = {
      // plain numbers, up to 2 decimals
      {0, "0"},
      {0.004f, "0"},
      {-0.004f, "0"},    // no "-0"
      {0.005f, "0.01"},  // 0.00499999988 is 0.005000000 at 7 digits, then half away
      {0.125f, "0.13"},
      {2.675f, "2.68"},  // 2.67499995 in binary; 2.675000 at 7 digits
      {-2.675f, "-2.68"},
      {12.5f, "12.5"},
      {999, "999"},
      {-999, "-999"},
      // K above 999: 2 decimals
      {999.4f, "1K"},
      {999.5f, "1K"},
      {-999.5f, "-1K"},
      {1000, "1K"},
      {1005, "1.01K"},
      {1015, "1.02K"},
      {1025, "1.03K"},
      {1045, "1.05K"},  // in float 1045 / 1000 is 1.04499996
      {1050, "1.05K"},
      {1500, "1.5K"},
      {-1500, "-1.5K"},
      {1234.5f, "1.23K"},
      {1235, "1.24K"},
      {999999, "1000K"},
      {-999999, "-1000K"},
      // M above 999999: 3 decimals
      {1000000, "1M"},
      {-1000000, "-1M"},
      {1234567, "1.235M"},
      {2500000, "2.5M"},
      {999999999.0f, "1000M"},  // the float is 1000000000
      {1000000000, "1000M"},
      {-1000000000, "-1000M"},
      // B above 1000000000: 4 decimals
      {1000000064, "1B"},  // the next float after 1e9
      {1500000000, "1.5B"},
      {-2500000000.0f, "-2.5B"},
      {1234567890.0f, "1.2346B"},
      {1e12f, "1000B"},
      {3e15f, "3000000B"},
      {std::nanf(""), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(Extension::FormatNumber(c.num), c.text) << c.num;
}

TEST(ExtensionTest, ArithmeticHelpers) {
  EXPECT_EQ(Extension::Fibonacci(0), 0);
  EXPECT_EQ(Extension::Fibonacci(1), 1);
  EXPECT_EQ(Extension::Fibonacci(2), 1);
  EXPECT_EQ(Extension::Fibonacci(10), 55);
  EXPECT_FLOAT_EQ(Extension::Remap(5, 0, 10, 100, 200), 150);
  // The input lies at (20 - 0) / 10 = 2 source widths, and that factor is carried into the target
  // range unchanged.
  EXPECT_FLOAT_EQ(Extension::Remap(20, 0, 10, 0, 1), 2) << "no clamping";
  // Both differences are negative, (2 - 4) / (0 - 4) = 0.5, so a descending source range needs no
  // special case.
  EXPECT_FLOAT_EQ(Extension::Remap(2, 4, 0, 0, 1), 0.5f) << "reversed source range";
}

TEST(ExtensionTest, ShuffleKeepsTheElementsAndRepeatsForASeed) {
  // Shuffle takes no random source as an argument, so the seed reaches it through the engine that
  // is alive during the call. Each run builds its own engine, which starts the sequence afresh.
  auto shuffled = [](uint64_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    engine::Engine e(config);
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Extension::Shuffle(list);
    return list;
  };
  std::vector<int> a = shuffled(7);
  EXPECT_EQ(a, shuffled(7));
  // Sorting a copy and comparing it with the start list proves that no element was lost or
  // doubled, without fixing the order that the seed gives.
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ExtensionTest, ShuffleOfZeroOrOneElementDrawsNothing) {
  // This engine must exist before the calls, because it is the source that Shuffle would draw
  // from.
  engine::Engine reference;
  std::vector<std::string> empty;
  std::vector<std::string> one{"a"};
  Extension::Shuffle(empty);
  Extension::Shuffle(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<std::string>{"a"});
  // A default engine starts from seed 1, so its first draw equals that of a new Random(1). A draw
  // made inside Shuffle would have moved the engine's sequence on, and the two would no longer be
  // in step.
  EXPECT_EQ(reference.random().Range(0, 1000000), engine::Random(1).Range(0, 1000000))
      << "the engine's source was not drawn from";
}

class ExtensionSceneTest : public testing::Test {
 protected:
  engine::Engine e_;
};

// Compares the deferred and the immediate removal of children; in both the parent itself must
// survive.
TEST_F(ExtensionSceneTest, DestroyChildren) {
  GameObject& parent = e_.CreateObject("Parent");
  std::vector<engine::Ref<GameObject>> children;
  // Refs are kept because the children are checked after their destruction, when raw pointers
  // would be invalid.
  for (int i = 0; i < 3; ++i) children.emplace_back(&e_.CreateObject("Child", &parent.transform()));
  Extension::DestroyChildren(parent.transform());
  EXPECT_TRUE(children[0]) << "deferred to the end of the frame";
  e_.Step();
  for (const auto& child : children) EXPECT_FALSE(child);
  EXPECT_EQ(parent.transform().childCount(), 0);

  for (int i = 0; i < 2; ++i) e_.CreateObject("Child", &parent.transform());
  Extension::DestroyChildrenImmediate(parent.transform());
  // No Step comes between the call and this count, which is what sets the immediate form apart
  // from the deferred one.
  EXPECT_EQ(parent.transform().childCount(), 0);
  Extension::DestroyChildren(parent.transform());  // no children: nothing happens
  e_.Step();
  EXPECT_TRUE(parent.activeSelf());
}

// The count says how many leading entries to disable. When it exceeds the list, the entries that
// exist are still disabled.
TEST_F(ExtensionSceneTest, DisableObjectsStopsAtTheEndOfTheList) {
  engine::Log::SetEcho(false);
  std::vector<engine::Ref<GameObject>> list;
  for (int i = 0; i < 3; ++i) list.emplace_back(&e_.CreateObject("O"));
  Extension::DisableObjects(list, 2);
  EXPECT_FALSE(list[0]->activeSelf());
  EXPECT_FALSE(list[1]->activeSelf());
  EXPECT_TRUE(list[2]->activeSelf());
  const int errors = engine::Log::ErrorCount();
  // Five are asked for and three exist, so two are missing, yet a single error is logged for the
  // whole call.
  Extension::DisableObjects(list, 5);
  EXPECT_FALSE(list[2]->activeSelf());
  EXPECT_EQ(engine::Log::ErrorCount(), errors + 1);
}

TEST_F(ExtensionSceneTest, TransformSettersReplaceOnePart) {
  GameObject& parent = e_.CreateObject("Parent");
  // The parent is moved along x only, with no rotation or scale, so world x is local x + 10 while
  // y and z agree. Setting global x to 5 must therefore give local x -5, which tells the global
  // setters from the local ones.
  parent.transform().SetPosition({10, 0, 0});
  GameObject& o = e_.CreateObject("O", &parent.transform());
  engine::Transform& t = o.transform();
  // Expected after the call, starting from local position (1, 2, 3) and scale (2, 2, 2).
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(engine::Transform&);
    Vec3 world, local, scale;
  };
  using T = engine::Transform;
  // clang-format off
  const Case cases[] = {
      {"ResetGlobalPosition", [](T& x) { Extension::ResetGlobalPosition(x); }, {0, 0, 0}, {-10, 0, 0}, {2, 2, 2}},
      {"SetGlobalPosX", [](T& x) { Extension::SetGlobalPosX(x, 5); }, {5, 2, 3}, {-5, 2, 3}, {2, 2, 2}},
      {"SetGlobalPosY", [](T& x) { Extension::SetGlobalPosY(x, 5); }, {11, 5, 3}, {1, 5, 3}, {2, 2, 2}},
      {"SetGlobalPosZ", [](T& x) { Extension::SetGlobalPosZ(x, 5); }, {11, 2, 5}, {1, 2, 5}, {2, 2, 2}},
      {"ResetLocalPosition", [](T& x) { Extension::ResetLocalPosition(x); }, {10, 0, 0}, {0, 0, 0}, {2, 2, 2}},
      {"SetLocalPosX", [](T& x) { Extension::SetLocalPosX(x, 5); }, {15, 2, 3}, {5, 2, 3}, {2, 2, 2}},
      {"SetLocalPosY", [](T& x) { Extension::SetLocalPosY(x, 5); }, {11, 5, 3}, {1, 5, 3}, {2, 2, 2}},
      {"SetLocalPosZ", [](T& x) { Extension::SetLocalPosZ(x, 5); }, {11, 2, 5}, {1, 2, 5}, {2, 2, 2}},
      {"ResetScale", [](T& x) { Extension::ResetScale(x); }, {11, 2, 3}, {1, 2, 3}, {1, 1, 1}},
      {"SetLocalScaleX", [](T& x) { Extension::SetLocalScaleX(x, 5); }, {11, 2, 3}, {1, 2, 3}, {5, 2, 2}},
      {"SetLocalScaleY", [](T& x) { Extension::SetLocalScaleY(x, 5); }, {11, 2, 3}, {1, 2, 3}, {2, 5, 2}},
      {"SetLocalScaleZ", [](T& x) { Extension::SetLocalScaleZ(x, 5); }, {11, 2, 3}, {1, 2, 3}, {2, 2, 5}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one transform, so both parts are restored first; otherwise a case would
    // start from what the previous one left.
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalScale({2, 2, 2});
    c.set(t);
    EXPECT_EQ(t.position(), c.world);
    EXPECT_EQ(t.localPosition(), c.local);
    EXPECT_EQ(t.localScale(), c.scale);
  }
}

TEST_F(ExtensionSceneTest, ParticleColourAndPlacement) {
  GameObject& o = e_.CreateObject("Effect");
  auto& effect = o.AddComponent<engine::ParticleSystem>();
  // Turned off so that the isPlaying check at the end speaks for PlayParticleAtPosition and not
  // for an automatic start.
  effect.playOnAwake = false;
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};

  Extension::ChangeParticleColor(effect, red);
  EXPECT_EQ(effect.startColor.mode, engine::ParticleColorMode::Constant);
  EXPECT_EQ(effect.startColor.color, red);

  Extension::ChangeParticleColor(effect, red, blue);
  ASSERT_EQ(effect.startColor.mode, engine::ParticleColorMode::Gradient);
  const engine::Gradient& g = effect.startColor.gradient;
  // The sizes are asserted before the keys are indexed, because a failed EXPECT would go on and
  // read past the end.
  ASSERT_EQ(g.colorKeys.size(), 2u);
  EXPECT_EQ(g.colorKeys[0].color, red);
  EXPECT_EQ(g.colorKeys[0].time, 0);
  EXPECT_EQ(g.colorKeys[1].color, blue);
  EXPECT_EQ(g.colorKeys[1].time, 1);
  ASSERT_EQ(g.alphaKeys.size(), 2u);
  EXPECT_EQ(g.alphaKeys[0].alpha, 1);
  EXPECT_EQ(g.alphaKeys[1].alpha, 1);

  // The colours are in the opposite order to the gradient set above, so finding blue first shows
  // that the old gradient was replaced.
  engine::Gradient custom = engine::Gradient::TwoKeys(blue, red);
  Extension::ChangeParticleColor(effect, custom);
  EXPECT_EQ(effect.startColor.gradient.colorKeys[0].color, blue);

  Extension::PlayParticleAtPosition(effect, {4, 5, 6});
  EXPECT_EQ(o.transform().position(), Vec3(4, 5, 6));
  EXPECT_TRUE(effect.isPlaying());
}

}  // namespace
