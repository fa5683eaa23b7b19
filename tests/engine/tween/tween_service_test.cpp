// The tween service through whole frames: when tweens start, advance and end; each kind's
// curve; kills, loops, callbacks that start and kill tweens; destroyed targets.
#include "engine/tween/tween_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/wait_for_completion.h"

using namespace engine;

namespace {

// Runs tweens through real engine frames and compares the tweened values with hand-computed ones.
// The fixture holds one engine, its TweenService and a target transform; a test starts tweens,
// steps frames and reads values between the steps. Many durations are multiples of kFrame, so
// progress after n frames is n divided by the tween's length in frames. Order matters throughout:
// a tween reads its start value at its first advance, and tweens step in the order they were
// started.
constexpr float kFrame = 1.0f / 60.0f;  // the headless clock's frame time

class TweenTest : public testing::Test {
 protected:
  // Log is static state that outlives a test. Dropping the recent entries here lets the bad-input
  // test count exactly its own three errors.
  void SetUp() override {
    Log::SetEcho(false);
    Log::ClearRecent();
  }
  // One Step is one headless frame of 1/60 s, so Frames(60) covers a tween of one second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }

  // Must stay declared before tweens and t: members are initialised in declaration order, and both
  // references are taken from this engine.
  Engine engine;
  TweenService& tweens = engine.Get<TweenService>();
  Transform& t = engine.CreateObject("target").transform();
};

void ExpectVec3Near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Starts a tween from Update, as game code does, and remembers it.
class TweenStarter : public Component {
 public:
  std::function<Tween()> start;
  Tween started;
  void Update() override {
    // The exchange empties start before the function runs, so the tween is started once and not
    // again in the next Update.
    if (start) started = std::exchange(start, nullptr)();
  }
  FL_COMPONENT(TweenStarter, Component, FL_FIELDS(), FL_OPS())
};
FL_REGISTER_COMPONENT(TweenStarter)

// Waits for a move from a sequence and logs the frames it ran in.
class TweenMover : public Component {
 public:
  std::vector<uint64_t> log;
  // A coroutine: it suspends at co_await and logs the second frame number only after the move has
  // completed.
  Sequence Run() {
    log.push_back(engine().time().frameCount);
    co_await WaitForCompletion(tween::MoveLocal(transform(), {1, 0, 0}, 3 * kFrame));
    log.push_back(engine().time().frameCount);
  }
  FL_COMPONENT(TweenMover, Component, FL_FIELDS(), FL_OPS())
};
FL_REGISTER_COMPONENT(TweenMover)

class TweenGauge : public Component {
 public:
  // Starts at 2 rather than 0, so a tween that ignored the getter and began at 0 would give wrong
  // midpoints.
  float level = 2;
  Vec2 offset{0, 0};
  FL_COMPONENT(TweenGauge, Component, FL_FIELDS(level, offset), FL_OPS())
};
FL_REGISTER_COMPONENT(TweenGauge)

}  // namespace

// --- timing --------------------------------------------------------------------------------

TEST_F(TweenTest, TweenStartedInAFrameAdvancesInThatFrameByItsTime) {
  auto& starter = t.gameObject().AddComponent<TweenStarter>();
  engine.Step();
  // The move covers 1 unit per frame. The frame whose Update starts it already counts, so x is 1
  // after that Step and 4 after three more.
  starter.start = [&] { return tweens.MoveLocal(t, {4, 0, 0}, 4 * kFrame).SetEase(Ease::Linear); };
  engine.Step();
  EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-5f);
  EXPECT_TRUE(starter.started.IsActive());
  Frames(3);
  EXPECT_EQ(t.localPosition(), Vec3(4, 0, 0));
  EXPECT_TRUE(starter.started.IsComplete());
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstAdvanceNotAtTheCall) {
  Tween move = tweens.MoveLocal(t, {10, 0, 0}, 2 * kFrame).SetEase(Ease::Linear);
  // With the start read at the first advance, the tween goes from 6 to 10 and is at 8 after one of
  // two frames. A start captured by the call would be 0 and give 5.
  t.SetLocalPosition({6, 0, 0});  // adjusted right after starting, as the sliced pieces are
  engine.Step();
  EXPECT_NEAR(t.localPosition().x, 8.0f, 1e-5f);
  engine.Step();
  EXPECT_EQ(t.localPosition().x, 10.0f);
  EXPECT_TRUE(move.IsComplete());
}

TEST_F(TweenTest, DelayLeavesTheTargetAloneAndTheStartIsReadWhenItEnds) {
  tweens.MoveLocal(t, {3, 0, 0}, 3 * kFrame).SetEase(Ease::Linear).SetDelay(2 * kFrame);
  engine.Step();
  t.SetLocalPosition({0, 5, 0});  // moved during the delay: the tween starts from here
  engine.Step();
  ExpectVec3Near(t.localPosition(), {0, 5, 0});
  // Two frames of delay have passed, so this is the first of three moving frames: x goes a third
  // of the way from 0 to 3, y a third of the way from 5 to 0.
  engine.Step();
  ExpectVec3Near(t.localPosition(), {1, 5 * 2.0f / 3, 0});
  Frames(2);
  EXPECT_EQ(t.localPosition(), Vec3(3, 0, 0));
}

TEST_F(TweenTest, CompletionWritesTheEndExactlyAndRunsOnceInTheTweenStage) {
  // These components have no exact float form, so the exact comparison below holds reliably only
  // if the last advance writes the end itself and not a sum computed from the start.
  const Vec3 end{0.1f, 0.3f, 0.7f};
  std::vector<uint64_t> completedInFrame;
  Tween move = tweens.MoveLocal(t, end, 0.25f).SetEase(Ease::OutBack).OnComplete([&] {
    completedInFrame.push_back(engine.time().frameCount);
  });
  // 14 frames are about 0.233 s, one frame short of the 0.25 s duration.
  Frames(14);
  EXPECT_TRUE(move.IsActive());
  EXPECT_TRUE(completedInFrame.empty());
  engine.Step();  // 15 frames = 0.25 s
  EXPECT_EQ(t.localPosition(), end);
  EXPECT_EQ(completedInFrame, std::vector<uint64_t>{15});
  // Steps on past the end to show that the callback does not run a second time.
  Frames(3);
  EXPECT_EQ(completedInFrame.size(), 1u);
  EXPECT_FALSE(move.IsActive());
  EXPECT_TRUE(move.IsComplete());
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  tweens.MoveLocal(t, {1, 0, 0}, 4 * kFrame);
  // Half the duration under OutQuad gives 1 - (1 - 0.5)² = 0.75; a linear default would give 0.5.
  Frames(2);
  EXPECT_NEAR(t.localPosition().x, 0.75f, 1e-5f);
}

TEST_F(TweenTest, ZeroDurationLandsAtTheFirstAdvance) {
  int done = 0;
  // Even with no duration the call itself writes nothing. The scale stays 1 until a Step advances
  // the tween, which lands and completes in that same advance.
  tweens.Scale(t, 2.0f, 0).OnComplete([&] { ++done; });
  EXPECT_EQ(t.localScale(), Vec3(1));
  engine.Step();
  EXPECT_EQ(t.localScale(), Vec3(2));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, SequenceWaitsForCompletion) {
  auto& mover = t.gameObject().AddComponent<TweenMover>();
  engine.Step();
  // The body runs up to its co_await inside this call, so it logs frame 1, which has already
  // finished. The three-frame move then takes frames 2 to 4, and the second entry is frame 5.
  mover.StartSequence(mover.Run());
  Frames(3);  // completes in stage 8 of frame 4
  EXPECT_EQ(mover.log, std::vector<uint64_t>{1});
  engine.Step();  // resumes in stage 6 of the next frame
  EXPECT_EQ(mover.log, (std::vector<uint64_t>{1, 5}));
  EXPECT_EQ(t.localPosition(), Vec3(1, 0, 0));
}

// --- loops ---------------------------------------------------------------------------------

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    int loops;
    LoopType type;
    int frames;  // of a 4-frame linear tween from 0 to 4
    float x;
    bool active;
  };
  // Dividing frames by 4 gives the runs done, and the remainder is the place in the current run.
  // Restart after 5 frames is 1 frame into run two, so x = 1. Yoyo after 6 frames is 2 frames back
  // from 4, so x = 2. A finished yoyo rests where its last run ended: 0 after two runs, 4 after
  // three. Restart after 402 frames has remainder 2, so x = 2.
  const Case cases[] = {
      {2, LoopType::Restart, 5, 1, true},
      {2, LoopType::Restart, 8, 4, false},
      {2, LoopType::Yoyo, 4, 4, true},
      {2, LoopType::Yoyo, 6, 2, true},
      {2, LoopType::Yoyo, 8, 0, false},
      {3, LoopType::Yoyo, 12, 4, false},
      {kInfiniteLoops, LoopType::Yoyo, 41, 1, true},  // 10 runs done: going forwards again
      {kInfiniteLoops, LoopType::Yoyo, 47, 1, true},  // 11 done: backwards, 3 frames in
      {kInfiniteLoops, LoopType::Restart, 402, 2, true},
  };
  for (const Case& c : cases) {
    // A new engine per case keeps a tween of an infinite case from running on into the next one.
    Engine e;
    Transform& target = e.CreateObject("o").transform();
    Tween tw = e.Get<TweenService>()
                   .MoveLocalX(target, 4, 4 * kFrame)
                   .SetEase(Ease::Linear)
                   .SetLoops(c.loops, c.type);
    for (int i = 0; i < c.frames; ++i) e.Step();
    SCOPED_TRACE(testing::Message()
                 << "loops " << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart")
                 << " after " << c.frames << " frames");
    EXPECT_NEAR(target.localPosition().x, c.x, 1e-4f);
    EXPECT_EQ(tw.IsActive(), c.active);
    EXPECT_EQ(tw.IsComplete(), !c.active);
  }
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
  int done = 0;
  tweens.Scale(t, 2.0f, 0.1f).SetLoops(kInfiniteLoops, LoopType::Yoyo).OnComplete([&] { ++done; });
  // 600 frames are 10 s, or 100 runs of 0.1 s, and none of those run ends may count as completion.
  Frames(600);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tweens.CountOf(t), 1);
}

// --- kinds ---------------------------------------------------------------------------------

TEST_F(TweenTest, RelativeEndIsAddedToTheStart) {
  t.SetLocalPosition({2, 1, 0});
  tweens.MoveLocal(t, {1, 0, -1}, kFrame).SetRelative();
  // Scale starts at 1 on each axis, so the relative end is (1+1, 1+2, 1+3) = (2, 3, 4). It runs
  // beside the move on the same target without replacing it.
  tweens.Scale(t, Vec3(1, 2, 3), kFrame).SetRelative();
  engine.Step();
  EXPECT_EQ(t.localPosition(), Vec3(3, 1, -1));
  EXPECT_EQ(t.localScale(), Vec3(2, 3, 4));
}

TEST_F(TweenTest, WorldMovesAndSingleAxisMovesUnderAMovedParent) {
  Transform& parent = engine.CreateObject("parent").transform();
  parent.SetPosition({10, 0, 0});
  t.SetParent(&parent, false);
  // The end is in world space. Under a parent at x = 10, world x 12 has to be stored as local x 2.
  tweens.Move(t, {12, 3, 4}, kFrame);
  engine.Step();
  ExpectVec3Near(t.position(), {12, 3, 4});
  ExpectVec3Near(t.localPosition(), {2, 3, 4});

  // Two single-axis tweens share one transform, one in world space and one in local space. Each
  // may change its own axis only, or they would undo each other's work.
  tweens.MoveY(t, 7, 4 * kFrame).SetEase(Ease::Linear);
  tweens.MoveLocalZ(t, 0, 4 * kFrame).SetEase(Ease::Linear);
  engine.Step();
  // Moves world x from 12 to 13 after the first of four frames. A tween that wrote back a whole
  // remembered vector would reset x to 12 in the next frame.
  t.SetLocalPosition(t.localPosition() + Vec3(1, 0, 0));  // other code moves x meanwhile
  Frames(3);
  ExpectVec3Near(t.position(), {13, 7, 0});
}

TEST_F(TweenTest, OneJumpFromRestPeaksAtStartPlusPowerAndLandsExactlyOnTheEnd) {
  t.SetLocalPosition({1, 0.5f, 0});
  const Vec3 end{3, 0.5f, 2};
  // The height is added to the straight line from start to end. Half way that line is at (2, 0.5,
  // 1), and the power of 1.5 lifts y to 2. The loop stops at frame 59 of 60, so the jump is still
  // active after it.
  Tween jump = tweens.JumpLocal(t, end, 1.5f, 1, 1.0f).SetEase(Ease::Linear);
  float peak = -1e9f;
  for (int i = 0; i < 59; ++i) {
    engine.Step();
    peak = std::max(peak, t.localPosition().y);
    if (i == 29) ExpectVec3Near(t.localPosition(), {2, 2.0f, 1}, 1e-4f);  // half way: the top
  }
  EXPECT_NEAR(peak, 0.5f + 1.5f, 1e-4f);
  EXPECT_TRUE(jump.IsActive());
  engine.Step();
  EXPECT_EQ(t.localPosition(), end);
}

TEST_F(TweenTest, SeveralJumpsTouchTheBaseBetweenHopsAndEasedJumpsStillLand) {
  // Two hops share the second, so each takes 30 frames. At frame 45 the base line is at (3, 1.5,
  // 0) and the second hop is at its top, which adds the power of 1 and gives y = 2.5.
  tweens.JumpLocal(t, {4, 2, 0}, 1, 2, 1.0f).SetEase(Ease::Linear);
  Frames(30);  // half way: between the two hops, on the base line
  ExpectVec3Near(t.localPosition(), {2, 1, 0}, 1e-4f);
  Frames(15);  // top of the second hop
  ExpectVec3Near(t.localPosition(), {3, 2.5f, 0}, 1e-4f);
  Frames(15);
  EXPECT_EQ(t.localPosition(), Vec3(4, 2, 0));

  Transform& other = engine.CreateObject("other").transform();
  // OutBack carries the eased progress past 1 before it settles, so the hops are evaluated beyond
  // the end too. The landing must still be exact.
  tweens.JumpLocal(other, {1, 0, 1}, 2, 3, 0.5f).SetEase(Ease::OutBack);
  Frames(30);
  EXPECT_EQ(other.localPosition(), Vec3(1, 0, 1));
}

TEST_F(TweenTest, PathFromTheStartThroughEveryPointAtConstantSpeed) {
  t.SetPosition({0, 0, 0});
  const std::vector<Vec3> line = {
      {6, 0, 0}};  // with the start: a two-point path, a straight segment
  // 15 of 60 frames are a quarter of the 6 units, hence x = 1.5.
  tweens.Path(t, line, 1.0f).SetEase(Ease::Linear);
  Frames(15);
  ExpectVec3Near(t.position(), {1.5f, 0, 0}, 1e-4f);
  Frames(45);
  EXPECT_EQ(t.position(), Vec3(6, 0, 0));

  const std::vector<Vec3> bend = {{9, 0, 3}, {12, 0, 0}};  // three points: through the middle one
  // The path begins where the first one ended, at (6, 0, 0), and takes 240 frames for its three
  // points.
  tweens.Path(t, bend, 4.0f).SetEase(Ease::Linear);
  float nearest = 1e9f, longestStep = 0, shortestStep = 1e9f;
  Vec3 previous = t.position();
  for (int i = 0; i < 240; ++i) {
    engine.Step();
    // The curve may pass the middle point between two frames. The chords add up to about 8.49
    // units, so a frame covers roughly 0.035 and the nearest sample can miss by about half of
    // that. This is why the limit below is 0.03 and not zero.
    nearest = std::min(nearest, glm::length(t.position() - Vec3(9, 0, 3)));
    const float step = glm::length(t.position() - previous);
    longestStep = std::max(longestStep, step);
    // The smallest step divides the largest one below, so the ratio also fails if the target
    // stands still in some frame.
    shortestStep = std::min(shortestStep, step);
    previous = t.position();
  }
  EXPECT_LT(nearest, 0.03f);
  EXPECT_LT(longestStep / shortestStep, 1.02f);  // even speed along the curve
  EXPECT_EQ(t.position(), Vec3(12, 0, 0));
}

// Callers often list the target's own position as the first point (the arms do): that point and
// the start are one, so the target heads straight for the next point from its first frame.
TEST_F(TweenTest, PathStartListedAgainDoesNotBendBack) {
  const Vec3 start{1, 2, 0}, next{1, 2, 5}, last{4, 2, 6};
  struct Case {
    const char* what;
    Vec3 repeated;
  };
  const Case cases[] = {{"exact repeat", start},
                        {"within a small epsilon", start + Vec3(0, 2e-5f, 0)}};
  for (const Case& c : cases) {
    // Puts the target back for the second case. The first path has ended by then, so nothing else
    // writes the position.
    t.SetPosition(start);
    const std::vector<Vec3> points = {c.repeated, next, last};
    tweens.Path(t, points, 1.0f).SetEase(Ease::Linear);
    float distance = glm::length(next - start);
    // Stops within 0.05 of the second point, because after passing it the distance rightly grows
    // again and the check inside would fail.
    for (int i = 0; i < 60 && distance > 0.05f; ++i) {
      engine.Step();
      const float now = glm::length(next - t.position());
      EXPECT_LE(now, distance + 1e-5f) << c.what << ", frame " << i;
      distance = now;
    }
    // One more second finishes the path no matter at which frame the loop above stopped.
    Frames(60);
    EXPECT_EQ(t.position(), last) << c.what;
  }
}

TEST_F(TweenTest, ScaleVectorAndUniform) {
  // From a scale of 1, one of two frames reaches the middle of each axis: 1.5, 2 and 2.5.
  tweens.Scale(t, Vec3(2, 3, 4), 2 * kFrame).SetEase(Ease::Linear);
  engine.Step();
  ExpectVec3Near(t.localScale(), {1.5f, 2, 2.5f});
  engine.Step();
  EXPECT_EQ(t.localScale(), Vec3(2, 3, 4));
  tweens.Scale(t, 0.5f, kFrame);
  engine.Step();
  EXPECT_EQ(t.localScale(), Vec3(0.5f));
}

TEST_F(TweenTest, RotateEulerDirectPassesTheMiddleAngles) {
  // Euler mode interpolates the angles themselves, so half of 0 to 180 is 90. At 180 degrees both
  // directions are equally short, and a shortest-arc turn would have no clear way to go.
  tweens.Rotate(t, {0, 0, 180}, 1.0f, RotateMode::Euler).SetEase(Ease::Linear);
  Frames(30);
  ExpectVec3Near(t.eulerAngles(), {0, 0, 90}, 1e-3f);
  Frames(30);
  // Compares the rotations rather than the angles, since one rotation can be read back as
  // different sets of Euler angles.
  EXPECT_LT(Angle(t.rotation(), Euler({0, 0, 180})), 1e-3f);

  // 540 and 180 are the same rotation, so a shortest-arc turn would not move at all and would
  // still read 180 half way.
  tweens.RotateLocal(t, {0, 0, 540}, 1.0f, RotateMode::Euler).SetEase(Ease::Linear);  // 180 -> 540
  Frames(30);
  ExpectVec3Near(t.localEulerAngles(), {0, 0, 0}, 1e-3f);  // 360: a full turn, not the short way
}

TEST_F(TweenTest, RotateShortestTakesTheSmallerArc) {
  tweens.Rotate(t, {0, 0, 270}, 1.0f).SetEase(Ease::Linear);
  Frames(30);
  EXPECT_NEAR(t.eulerAngles().z, 315, 1e-2f);  // -45: the short way to -90
  Frames(30);
  EXPECT_LT(Angle(t.rotation(), Euler({0, 0, 270})), 1e-3f);

  Transform& parent = engine.CreateObject("parent").transform();
  parent.SetEulerAngles({0, 90, 0});
  Transform& child = engine.CreateObject("child", &parent).transform();
  // The child's rotation is its parent's combined with its own. To face the world's identity under
  // a parent turned 90 about y, its local rotation must become -90 about y, as checked below.
  tweens.Rotate(child, Quat(Euler({0, 0, 0})), kFrame);  // world rotation: undoes the parent's
  tweens.RotateLocal(t, Euler({30, 0, 0}), kFrame);
  engine.Step();
  EXPECT_LT(Angle(child.rotation(), IdentityQuat()), 1e-3f);
  EXPECT_LT(Angle(child.localRotation(), Euler({0, -90, 0})), 1e-3f);
  EXPECT_LT(Angle(t.localRotation(), Euler({30, 0, 0})), 1e-3f);
}

TEST_F(TweenTest, RotateByAddsTurnsAndTwoOfThemAddUp) {
  t.SetLocalEulerAngles({0, 0, 10});
  // The start and end rotations are equal here, so only a tween that keeps the angle can make the
  // turn. A quarter of 360 added to 10 gives 100.
  tweens.RotateLocalBy(t, {0, 0, 360}, 1.0f).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(t.localEulerAngles().z, 100, 1e-2f);
  // Both tweens write the same rotation, so each must add its own share of a turn to what is
  // there. After 15 more frames both have contributed 180, giving 370, which wraps to 10. If
  // either wrote an absolute angle, the other's share would be lost.
  tweens.RotateLocalBy(t, {0, 0, 360}, 0.5f).SetEase(Ease::Linear);  // a second turn, twice as fast
  Frames(15);
  EXPECT_NEAR(t.localEulerAngles().z, WrapDegrees(10 + 180 + 180), 1e-2f);
  Frames(30);
  EXPECT_LT(Angle(t.localRotation(), Euler({0, 0, 10})), 1e-2f);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, RotateByRestartLoopsTurnAgainFromTheLoopsStart) {
  // Each restart returns to the rotation the loop began from, so the turns do not pile up: frame 6
  // reads 45 and not 135, and the end reads 90 and not 270.
  tweens.RotateBy(t, {0, 90, 0}, 4 * kFrame).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart);
  Frames(6);  // second run, half way: back at the start, then 45
  EXPECT_NEAR(t.eulerAngles().y, 45, 1e-2f);
  Frames(6);
  EXPECT_NEAR(t.eulerAngles().y, 90, 1e-2f);
}

TEST_F(TweenTest, GenericValueTweenThroughGetterAndSetter) {
  auto& gauge = t.gameObject().AddComponent<TweenGauge>();
  TweenGauge* g = &gauge;
  // The getter supplies the start, 2, at the first advance. One of two frames towards 4 then gives
  // 3.
  tweens
      .To(
          gauge, [g] { return g->level; }, [g](float v) { g->level = v; }, 4.0f, 2 * kFrame)
      .SetEase(Ease::Linear);
  tweens
      .To(
          gauge, [g] { return g->offset; }, [g](Vec2 v) { g->offset = v; }, Vec2(1, -1), kFrame)
      .SetRelative();
  engine.Step();
  EXPECT_NEAR(gauge.level, 3, 1e-5f);
  EXPECT_EQ(gauge.offset, Vec2(1, -1));
  engine.Step();
  EXPECT_EQ(gauge.level, 4);
  // Kill returns how many tweens it ended. Both have completed by now, so none is left to count.
  EXPECT_EQ(tweens.Kill(gauge), 0);
}

TEST_F(TweenTest, ValueTweensThroughEveryWayOfSettingThem) {
  auto& gauge = t.gameObject().AddComponent<TweenGauge>();
  TweenGauge* g = &gauge;
  // The padding is added to the value so that it is really used; it holds zeros, so the result
  // stays v.
  struct Wide {  // too large a capture for the hot record: the setter is kept aside
    TweenGauge* g;
    double padding[3];
    void operator()(float v) const { g->level = v + static_cast<float>(padding[0]); }
  };
  Color tint{0, 0, 0, 1};
  Vec3 point{1, 1, 1};
  // The level goes from 2 to 6, so it is 4 after one of two frames.
  tweens
      .To(
          gauge, [g] { return g->level; }, Wide{g, {0, 0, 0}}, 6.0f, 2 * kFrame)
      .SetEase(Ease::Linear);
  // The alpha channel is tweened like the others, from 1 down to 0, and green is at 0.25 half way
  // to 0.5.
  tweens
      .To(
          gauge, [&tint] { return tint; }, [&tint](Color c) { tint = c; }, Color{1, 0.5f, 0, 0},
          2 * kFrame)
      .SetEase(Ease::Linear);
  // This form takes the variable itself in place of a getter and a setter, so the variable must
  // outlive the tween. The relative end is (1,1,1) + (2,0,-1) = (3,1,0), with (2,1,0.5) half way.
  tweens.To(gauge, point, Vec3(2, 0, -1), 2 * kFrame).SetEase(Ease::Linear).SetRelative();
  tweens.To(gauge, gauge.offset, Vec2(4, 4), 2 * kFrame).SetEase(Ease::Linear);
  engine.Step();
  EXPECT_NEAR(gauge.level, 4, 1e-5f);
  EXPECT_NEAR(tint.g, 0.25f, 1e-6f);
  ExpectVec3Near(point, {2, 1, 0.5f});
  EXPECT_NEAR(gauge.offset.x, 2, 1e-6f);
  engine.Step();
  EXPECT_EQ(gauge.level, 6);
  EXPECT_EQ(tint, (Color{1, 0.5f, 0, 0}));
  EXPECT_EQ(point, Vec3(3, 1, 0));
  EXPECT_EQ(gauge.offset, Vec2(4, 4));
  EXPECT_EQ(tweens.activeCount(), 0);
}

// Running float tweens in their steady state are stepped in batches: options, kills and
// destroyed targets still reach them at once, and writes to one value keep the start order
// across batched tweens and the others.
TEST_F(TweenTest, SteadyFloatTweensFollowEveryChangeAndKeepTheStartOrder) {
  auto& gauge = t.gameObject().AddComponent<TweenGauge>();
  // Sits on an object of its own, so that destroying it leaves the tweens owned by gauge alone.
  auto& doomed = engine.CreateObject("doomed").AddComponent<TweenGauge>();
  struct Wide {  // kept aside, never batched
    float* value;
    double padding[3];
    void operator()(float v) const { *value = v + static_cast<float>(padding[0]); }
  };
  // Sized once and not resized: the tweens hold pointers into its storage, which a reallocation
  // would leave dangling.
  std::vector<float> values(7, 0.0f);
  float* v = values.data();
  // Ten linear frames to 10 make one unit per frame, so a value that started at 0 equals the
  // number of frames stepped.
  const float d = 10 * kFrame;
  // values[0]: a general tween first, then a batched one that must write after it.
  tweens
      .To(
          gauge, [] { return 0.0f; }, Wide{&v[0], {0, 0, 0}}, -10.0f, d)
      .SetEase(Ease::Linear);
  Tween first = tweens.To(gauge, v[0], 10.0f, d).SetEase(Ease::Linear);
  Tween eased = tweens.To(gauge, v[1], 10.0f, d).SetEase(Ease::Linear);
  Tween killed = tweens
                     .To(
                         gauge, [v] { return v[2]; }, [v](float x) { v[2] = x; }, 10.0f, d)
                     .SetEase(Ease::Linear);
  Tween completed = tweens.To(gauge, v[3], 10.0f, d).SetEase(Ease::Linear);
  Tween lost = tweens.To(doomed, v[4], 10.0f, d).SetEase(Ease::Linear);
  // values[5]: a batched tween first, then a general one that must write after it.
  tweens.To(gauge, v[5], 10.0f, d).SetEase(Ease::Linear);
  tweens
      .To(
          gauge, [] { return 0.0f; }, Wide{&v[5], {0, 0, 0}}, -10.0f, d)
      .SetEase(Ease::Linear);
  Tween looped = tweens
                     .To(
                         gauge, [v] { return v[6]; }, [v](float x) { v[6] = x; }, 10.0f, d)
                     .SetEase(Ease::Linear);
  Frames(2);
  // values[0]'s batched tween read its start after the general one wrote -1 in the first frame.
  EXPECT_NEAR(values[0], -1 + 11 * 0.2f, 1e-4f);
  for (int i : {1, 2, 3, 4, 6}) EXPECT_NEAR(values[static_cast<size_t>(i)], 2, 1e-4f) << i;
  EXPECT_NEAR(values[5], -2, 1e-4f);

  // A new ease applies to the whole progress and not from the current value on. At 0.3 InQuad
  // gives 10 * 0.09 = 0.9, so the value drops back from 2.
  eased.SetEase(Ease::InQuad);
  killed.Kill();
  // Lands on the end inside the call; values[3] is checked before another Step runs.
  completed.Kill(true);
  engine.Destroy(doomed.gameObject());
  // Set two frames into the first run. The forward run still ends at frame 10, and the way back
  // then takes frames 11 to 20.
  looped.SetLoops(2, LoopType::Yoyo);
  EXPECT_EQ(values[3], 10);
  engine.Step();
  EXPECT_NEAR(values[0], -1 + 11 * 0.3f, 1e-4f);
  EXPECT_NEAR(values[1], 10 * EaseValue(Ease::InQuad, 0.3f), 1e-4f);
  EXPECT_NEAR(values[2], 2, 1e-4f);
  EXPECT_EQ(values[3], 10);
  EXPECT_NEAR(values[4], 2, 1e-4f);
  EXPECT_NEAR(values[5], -3, 1e-4f);
  EXPECT_NEAR(values[6], 3, 1e-4f);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_TRUE(completed.IsComplete());
  EXPECT_FALSE(lost.IsActive());
  // A tween whose target was destroyed is neither active nor complete, which sets it apart from
  // one that reached its end.
  EXPECT_FALSE(lost.IsComplete());

  // Ten frames have now been stepped, so the one-run tweens sit exactly on their ends. The yoyo is
  // at its turning point and reads 7 three frames later, then 0 after another seven.
  Frames(7);  // the first run ends; the yoyo runs back
  EXPECT_EQ(values[0], 10);
  EXPECT_EQ(values[1], 10);
  EXPECT_EQ(values[5], -10);
  EXPECT_NEAR(values[6], 10, 1e-4f);
  EXPECT_TRUE(first.IsComplete());
  Frames(3);
  EXPECT_NEAR(values[6], 7, 1e-4f);
  Frames(7);
  EXPECT_EQ(values[6], 0);
  EXPECT_TRUE(looped.IsComplete());
  EXPECT_EQ(tweens.activeCount(), 0);
}

// Steady float tweens on game objects skip the check of their target while no object has been
// destroyed since it was last checked: each destruction, before a frame or inside one (of a
// target stepped earlier in it or still to come), is seen.
TEST_F(TweenTest, SteadyFloatTweensOnObjectsStopOnceTheirObjectIsDestroyed) {
  GameObject& kept = engine.CreateObject("kept");
  GameObject& steppedBefore = engine.CreateObject("stepped before the completion");
  GameObject& comingAfter = engine.CreateObject("coming after the completion");
  GameObject& betweenFrames = engine.CreateObject("destroyed between frames");
  float v[5] = {};
  const float d = 10 * kFrame;
  // Start order decides the outcome here: this tween steps before the one whose completion
  // destroys its target, and the one on comingAfter steps after it.
  Tween before = tweens.To(steppedBefore, v[0], 10.0f, d).SetEase(Ease::Linear);
  tweens.To(kept, v[1], 10.0f, 3 * kFrame).SetEase(Ease::Linear).OnComplete([&] {
    engine.DestroyImmediate(steppedBefore);
    engine.DestroyImmediate(comingAfter);
  });
  Tween after = tweens.To(comingAfter, v[2], 10.0f, d).SetEase(Ease::Linear);
  Tween between = tweens.To(betweenFrames, v[3], 10.0f, d).SetEase(Ease::Linear);
  tweens.To(kept, v[4], 10.0f, d).SetEase(Ease::Linear);
  Frames(2);
  engine.DestroyImmediate(betweenFrames);
  engine.Step();  // v[1]'s tween completes and destroys the targets of v[0] and v[2]
  // v[0] had already been stepped to 3 when its target was destroyed in the third frame. v[2] was
  // still to come and stays at 2, as does v[3], whose target was gone before the frame began.
  EXPECT_NEAR(v[0], 3, 1e-4f);
  EXPECT_EQ(v[1], 10);
  EXPECT_NEAR(v[2], 2, 1e-4f);
  EXPECT_NEAR(v[3], 2, 1e-4f);
  EXPECT_NEAR(v[4], 3, 1e-4f);
  EXPECT_TRUE(before.IsActive());  // ends at its next advance
  EXPECT_FALSE(after.IsActive());
  EXPECT_FALSE(between.IsActive());
  Frames(2);
  EXPECT_NEAR(v[0], 3, 1e-4f);
  EXPECT_NEAR(v[2], 2, 1e-4f);
  EXPECT_NEAR(v[4], 5, 1e-4f);
  EXPECT_FALSE(before.IsActive());

  // Destroyed between two frames, followed by many more destructions (of one reused room).
  std::vector<float> w(8, 0.0f);
  std::vector<Tween> many;
  std::vector<GameObject*> doomed;
  // The reference matters: the tweens write straight into the elements of w, so a copy of each
  // float would not do.
  for (float& x : w) {
    doomed.push_back(&engine.CreateObject("destroyed before many others"));
    many.push_back(tweens.To(*doomed.back(), x, 10.0f, d).SetEase(Ease::Linear));
  }
  Frames(2);
  for (GameObject* o : doomed) engine.DestroyImmediate(*o);
  // A hundred later destructions separate the eight of interest from the next frame. Their tweens
  // must still stop at 2, so noticing only the latest destruction would not be enough.
  for (int i = 0; i < 100; ++i) engine.DestroyImmediate(engine.CreateObject("passing"));
  engine.Step();
  for (size_t i = 0; i < w.size(); ++i) {
    EXPECT_NEAR(w[i], 2, 1e-4f) << i;
    EXPECT_FALSE(many[i].IsActive()) << i;
  }
}

// Batched setters are told apart by their type: each of many types side by side (then as many
// of a wider one) writes its own value.
template <int N>
struct PutAt {
  // N is part of the type, so each instance is a distinct setter type whose data is just this
  // pointer. It writes the even slots.
  float* values;
  void operator()(float x) const { values[2 * N] = x; }
};
struct PutAtIndex {
  float* values;
  // Here the position is data instead, so one type serves all the odd slots and its object is
  // larger than PutAt.
  int index;
  void operator()(float x) const { values[index] = x; }
};
template <int... N>
void StartPuts(TweenService& tweens, GameObject& owner, float* values,
               std::integer_sequence<int, N...>) {
  const float d = 10 * kFrame;
  // Gives every tween a start of 0, whatever the slot holds before the first write.
  auto get = [] { return 0.0f; };
  // Braced lists rather than fold expressions: clang caps a fold's nesting at 256.
  [[maybe_unused]] const int linear[] = {
      (tweens.To(owner, get, PutAt<N>{values}, 10.0f, d).SetEase(Ease::Linear), 0)...};
  // The comma operator discards the Tween and leaves a 0 for the array. A braced list is evaluated
  // from left to right, so the tweens start in the order of N.
  [[maybe_unused]] const int quad[] = {
      (tweens.To(owner, get, PutAtIndex{values, 2 * N + 1}, 10.0f, d).SetEase(Ease::InQuad), 0)...};
}

TEST_F(TweenTest, BatchedSettersOfManyTypesEachWriteTheirOwnValue) {
  constexpr int kTypes = 300;  // more than the batched lanes tell apart
  // Filled with -1, a value no correct tween leaves after three frames, so a slot that was skipped
  // or written by the wrong setter shows up.
  std::vector<float> values(2 * kTypes, -1.0f);
  StartPuts(tweens, t.gameObject(), values.data(), std::make_integer_sequence<int, kTypes>());
  Frames(3);
  // Even slots are linear and read 3. Odd slots are InQuad and read 10 * 0.3² = 0.9, so mixing up
  // the two groups would be noticed.
  for (size_t i = 0; i < values.size(); i += 2) {
    EXPECT_NEAR(values[i], 3, 1e-4f) << i;
    EXPECT_NEAR(values[i + 1], 10 * EaseValue(Ease::InQuad, 0.3f), 1e-4f) << i + 1;
  }
}

TEST_F(TweenTest, EaseParametersReachTheCurve) {
  auto& gauge = t.gameObject().AddComponent<TweenGauge>();
  // Starting at 0 with an end of 1 makes the level equal to the eased progress, so it can be
  // compared directly with EaseValue.
  gauge.level = 0;
  tweens.To(gauge, gauge.level, 1.0f, 10 * kFrame).SetEase(Ease::OutBack, 3.0f);
  tweens.MoveLocalX(t, 1, 6 * kFrame).SetEase(Ease::Flash, 1);  // start for 3 frames, then the end
  // The two checks lie on either side of the switch at frame 3: x is still 0 after two frames and
  // already 1 after five.
  Frames(2);
  EXPECT_EQ(t.localPosition().x, 0);
  Frames(3);
  EXPECT_NEAR(gauge.level, EaseValue(Ease::OutBack, 0.5f, 3.0f), 1e-5f);
  EXPECT_GT(gauge.level, EaseValue(Ease::OutBack, 0.5f));  // more overshoot than the default
  EXPECT_EQ(t.localPosition().x, 1);
}

// --- kills, callbacks, destruction ---------------------------------------------------------

TEST_F(TweenTest, KillWithCompleteLandsARunningJumpAtOnceAndRunsItsCompletion) {
  int landed = 0, scaled = 0;
  tweens.JumpLocal(t, {2, 0, 2}, 1, 1, 1.0f).OnComplete([&] { ++landed; });
  tweens.Scale(t, 3.0f, 1.0f).SetLoops(kInfiniteLoops, LoopType::Yoyo).OnComplete([&] {
    ++scaled;
  });
  Transform& other = engine.CreateObject("other").transform();
  tweens.MoveLocal(other, {5, 0, 0}, 1.0f);
  Frames(10);
  // Counts the jump and the scale on t, but not the move on other. Values and callbacks are
  // checked before the next Step, so Kill has to do all of this inside the call.
  EXPECT_EQ(tweens.Kill(t, true), 2);
  EXPECT_EQ(t.localPosition(), Vec3(2, 0, 2));
  EXPECT_EQ(t.localScale(), Vec3(3));  // infinite loops complete on their end value
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(scaled, 1);
  // Further frames show that a killed tween does not complete a second time.
  Frames(5);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(tweens.CountOf(other), 1);
}

TEST_F(TweenTest, KillWithoutCompleteStopsInPlaceWithoutCompletion) {
  int done = 0;
  Tween jump = tweens.JumpLocal(t, {2, 0, 2}, 1, 1, 1.0f).OnComplete([&] { ++done; });
  Frames(10);
  const Vec3 where = t.localPosition();
  tween::Kill(t);
  // Long enough for the whole jump, so a tween that was still running would have moved the target
  // or called back.
  Frames(60);
  EXPECT_EQ(t.localPosition(), where);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(jump.IsActive());
  EXPECT_FALSE(jump.IsComplete());
}

TEST_F(TweenTest, KillWithCompleteBeforeTheFirstAdvanceStillLandsOnTheEnd) {
  t.SetLocalPosition({1, 1, 1});
  tweens.MoveLocal(t, {1, 0, 0}, 1.0f).SetRelative().SetDelay(0.5f);
  // The tween is still in its delay and has not read a start. Kill has to read it now to resolve
  // the relative end: x = 1 + 1 = 2.
  tweens.Kill(t, true);
  EXPECT_EQ(t.localPosition(), Vec3(2, 1, 1));
}

TEST_F(TweenTest, CompletionMayStartAnotherTweenOnTheSameTarget) {
  std::vector<std::string> log;
  tweens.MoveLocal(t, {1, 0, 0}, 2 * kFrame).OnComplete([&] {
    log.push_back("first");
    // Started from inside the pass that completes the first move. It must not advance in that same
    // pass, so y is still 0 after frame 2 and reaches 0.5 in frame 3.
    tweens.MoveLocal(t, {1, 1, 0}, 2 * kFrame).SetEase(Ease::Linear).OnComplete([&] {
      log.push_back("second");
    });
  });
  Frames(2);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_EQ(t.localPosition(), Vec3(1, 0, 0));  // the new tween waits for the next pass
  engine.Step();
  ExpectVec3Near(t.localPosition(), {1, 0.5f, 0});
  engine.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(t.localPosition(), Vec3(1, 1, 0));
}

TEST_F(TweenTest, CompletionMayKillOtherTweensMidPass) {
  Transform& a = engine.CreateObject("a").transform();
  Transform& b = engine.CreateObject("b").transform();
  int bDone = 0;
  // This move was started first, so its completion runs before b has been stepped in the same
  // frame, and b stays at 0.
  tweens.MoveLocal(a, {1, 0, 0}, kFrame).OnComplete([&] { tweens.Kill(b, false); });
  tweens.MoveLocal(b, {1, 0, 0}, 10 * kFrame).OnComplete([&] { ++bDone; });
  tweens.MoveLocal(t, {1, 0, 0}, kFrame).OnComplete([&] {
    tweens.Kill(a, true);
  });  // already ended: nothing
  engine.Step();
  EXPECT_EQ(b.localPosition(), Vec3(0));  // killed before its turn in the same pass
  EXPECT_EQ(t.localPosition(), Vec3(1, 0, 0));
  // More frames than b's ten, so a kill that merely delayed the tween would show up as a
  // completion.
  Frames(12);
  EXPECT_EQ(bDone, 0);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, CompletionMayStartManyTweensWhileThePoolGrows) {
  std::vector<Transform*> targets;
  // 50 targets share 3000 tweens, 60 on each.
  for (int i = 0; i < 50; ++i) targets.push_back(&engine.CreateObject("o").transform());
  int done = 0;
  // The callback adds tweens while the service is in the middle of a pass, and the pool has to
  // grow under it. A reference to a tween held across the callback could be left pointing at old
  // storage.
  tweens.MoveLocal(t, {1, 0, 0}, kFrame).OnComplete([&] {
    for (int i = 0; i < 3000; ++i)
      tweens.MoveLocal(*targets[i % 50], {1, 2, 3}, kFrame).OnComplete([&] { ++done; });
  });
  engine.Step();
  EXPECT_GE(tweens.capacity(), 3001u);
  // The tween that ran the callback has ended, and the new ones have yet to advance: all of them
  // complete in the next Step.
  EXPECT_EQ(tweens.activeCount(), 3000);
  engine.Step();
  EXPECT_EQ(done, 3000);
  EXPECT_EQ(targets[7]->localPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, DestroyedTargetsEndSilently) {
  int done = 0;
  GameObject& doomed = engine.CreateObject("doomed");
  // The tween on this child must end as well, although only its parent is destroyed.
  Transform& child = engine.CreateObject("child", &doomed.transform()).transform();
  Tween a = tweens.MoveLocal(doomed.transform(), {1, 0, 0}, 4 * kFrame)
                .SetEase(Ease::Linear)
                .OnComplete([&] { ++done; });
  Tween b = tweens.Scale(child, 2.0f, 4 * kFrame).OnComplete([&] { ++done; });
  engine.Step();
  engine.Destroy(doomed);  // pending until the end of the frame: stops at once all the same
  // The tween is still found and counted, but because its target is being destroyed the request to
  // complete runs no callback, and done stays 0.
  EXPECT_EQ(tweens.Kill(child, true), 1);
  EXPECT_EQ(done, 0);
  engine.Step();
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(a.IsComplete());
  Frames(5);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tweens.activeCount(), 0);

  GameObject& gone = engine.CreateObject("gone");
  Tween c = tweens.MoveLocal(gone.transform(), {1, 0, 0}, kFrame).OnComplete([&] { ++done; });
  // The tween lasts a single frame and would have completed in the next Step, so the target is
  // gone before its first advance.
  engine.DestroyImmediate(gone);
  engine.Step();
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(c.IsActive());
}

TEST_F(TweenTest, SceneUnloadEndsEveryTweenSilently) {
  int done = 0;
  // Runs for the first load and again for the reload, and starts one tween each time. A count of 2
  // after the reload would mean that the old scene's tween survived.
  engine.SetSceneLoader([&](Engine& e) {
    tweens.MoveLocal(e.CreateObject("o").transform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++done; });
  });
  engine.LoadScene();
  EXPECT_EQ(tweens.activeCount(), 1);
  engine.RequestSceneReload();
  engine.Step();
  EXPECT_EQ(tweens.activeCount(), 1);  // only the new scene's tween
  EXPECT_EQ(done, 0);
}

// --- handles and bad input -----------------------------------------------------------------

TEST_F(TweenTest, StaleHandlesNeverReachTheTweenThatReusedTheirSlot) {
  Tween old = tweens.MoveLocalX(t, 1, kFrame);
  engine.Step();
  ASSERT_TRUE(old.IsComplete());
  Transform& other = engine.CreateObject("other").transform();
  Tween reused;
  size_t started = 0;
  // Starts tweens until one lands in the old slot. The count stops the loop if that slot does not
  // come back, and the ASSERT then fails. Extra tweens left on other are harmless, as they head
  // for the same x of 5.
  do {
    reused = tweens.MoveLocalX(other, 5, 4 * kFrame).SetEase(Ease::Linear);
  } while (reused.id().slot != old.id().slot && ++started <= tweens.capacity());
  ASSERT_EQ(reused.id().slot, old.id().slot);
  // If these calls reached the new tween, a 10 s delay would keep it from finishing in the four
  // frames below, and its completion would fail the test.
  old.SetDelay(10).SetLoops(kInfiniteLoops).OnComplete([] { FAIL() << "stale completion ran"; });
  old.Kill(true);
  EXPECT_FALSE(old.IsActive());
  // The handle reported completion before its slot was reused. Once another tween owns the slot,
  // the old one is neither active nor complete.
  EXPECT_FALSE(old.IsComplete());
  EXPECT_TRUE(reused.IsActive());
  Frames(4);
  EXPECT_EQ(other.localPosition().x, 5);
  EXPECT_TRUE(reused.IsComplete());
}

TEST_F(TweenTest, BadInputGetsOneErrorAndLeavesTheTargetAlone) {
  t.SetLocalPosition({1, 2, 3});
  Tween rejected = tweens.MoveLocal(t, {NAN, 0, 0}, 1.0f);
  EXPECT_FALSE(rejected.IsActive());
  rejected.SetEase(Ease::Linear).OnComplete([] {});  // harmless on a tween that never ran
  tweens.Scale(t, 2.0f, -1.0f);
  // Unlike the two calls above, this one logs its error but keeps the tween, which is why one
  // tween stays active and the position reaches 0.
  tweens.MoveLocal(t, {0, 0, 0}, 1.0f).SetLoops(0);  // runs once
  EXPECT_EQ(Log::ErrorCount() >= 3, true);
  int errors = 0;
  for (const Log::Entry& entry : Log::Recent()) errors += entry.level == LogLevel::Error;
  // One error each for the NaN end, the negative duration and the zero loop count. Setting options
  // on the rejected handle adds none.
  EXPECT_EQ(errors, 3);
  EXPECT_EQ(tweens.activeCount(), 1);
  Frames(60);
  EXPECT_EQ(t.localPosition(), Vec3(0));
  EXPECT_EQ(t.localScale(), Vec3(1));
}
