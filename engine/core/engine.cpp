// The engine's lifetime, the current engine, its services and the frame's stages.
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {
// Runs an engine's lifetime and its frame. StepTo moves the clock through BeginFrame, then takes
// ten timed stages in a fixed order, from input to EndFrame. Components are called through the
// start queue and the stage lists, services through hooks in the order they were made. gCurrent is
// shared by all engines: the constructor and StepTo set it, and the detail functions read the time
// from it or fall back to defaults.
Engine* gCurrent = nullptr;
}  // namespace

namespace detail {
double CurrentTime() {
  return gCurrent ? gCurrent->time().time : 0.0;
}
uint64_t CurrentFrame() {
  return gCurrent ? gCurrent->time().frameCount : 0;
}
float CurrentFixedDeltaTime() {
  return gCurrent ? gCurrent->time().fixedDeltaTime : 0.02f;
}
}  // namespace detail

namespace {
// By index, not iterator: a hook may create a service (Engine::Get) and grow the list.
template <class... A>
void EachService(std::vector<std::unique_ptr<Service>>& services, void (Service::*hook)(A...),
                 A... args) {
  for (size_t i = 0; i < services.size(); ++i) (services[i].get()->*hook)(args...);
}
}  // namespace

Engine* Engine::Current() {
  return gCurrent;
}

Engine::Engine(EngineConfig config) : Engine(config, nullptr) {}

Engine::Engine(EngineConfig config, PrefStorePtr prefs)
    : config_(config),
      random_(config.seed),
      prefs_(prefs ? std::move(prefs) : MakeMemoryPrefStore()) {
  // The negated comparison refuses NaN as well. It comes before gCurrent changes, so a throw
  // leaves the current engine as it was.
  if (!(config.fixedDeltaTime >= kMinFixedDeltaTime))
    throw std::invalid_argument(Str("fixedDeltaTime ", config.fixedDeltaTime,
                                    " s is shorter than the shortest physics step, ",
                                    kMinFixedDeltaTime, " s"));
  time_.targetFrameRate = config.targetFrameRate;
  time_.fixedDeltaTime = config.fixedDeltaTime;
  time_.maximumDeltaTime = config.maximumDeltaTime;
  // Engines nest like a stack: each one restores its predecessor when it ends, so they must be
  // destroyed in reverse order of construction.
  previousCurrent_ = gCurrent;
  gCurrent = this;
}

Engine::~Engine() {
  // The scene goes first, while services and store still exist, so that preferences written during
  // the teardown are part of the commit.
  ClearScene();
  CommitPrefs(*prefs_);
  // Last made first; a service going away is no longer found by the ones still there.
  while (!services_.empty()) {
    std::replace(servicesBySlot_.begin(), servicesBySlot_.end(), services_.back().get(),
                 static_cast<Service*>(nullptr));
    services_.pop_back();
  }
  gCurrent = previousCurrent_;
}
size_t Engine::NextServiceSlot() {
  // One counter serves all engines, so a service type has the same slot in each of them.
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}
void Engine::Step() {
  // Computed from the frame number, not by adding up steps, so rounding errors do not build up: at
  // 60 frames per second, frame 90 falls at 1.5 s.
  StepTo(static_cast<double>(time_.frameCount + 1) / static_cast<double>(time_.targetFrameRate));
}

void Engine::RunFor(double seconds) {
  uint64_t frames = static_cast<uint64_t>(std::llround(seconds * time_.targetFrameRate));
  for (uint64_t i = 0; i < frames; ++i) Step();
}

void Engine::BeginFrame(double frameTime) {
  double previous = time_.frameTime;
  ++time_.frameCount;
  time_.frameTime = frameTime;
  time_.time = frameTime;
  // With a maximum of 1/3 s, a frame 2 s after the last one gets a deltaTime of 1/3 s, though time
  // itself moves the full 2 s. A clock that went back gives 0.
  double dt = std::min(frameTime - previous, static_cast<double>(time_.maximumDeltaTime));
  time_.deltaTime = static_cast<float>(std::max(dt, 0.0));
  time_.inFixedStep = false;
}

const char* Engine::StageName(int stage) {
  static const char* const kNames[kStageCount] = {"input",  "starts",      "fixed steps", "updates",
                                                  "timers", "sequences",   "animation",   "tweens",
                                                  "late",   "end of frame"};
  return stage >= 0 && stage < kStageCount ? kNames[stage] : "";
}

void Engine::StepTo(double seconds) {
  Engine* saved = gCurrent;
  gCurrent = this;
  using Clock = std::chrono::steady_clock;
  auto mark = Clock::now();
  // Charges the time since the previous lap to `stage`, so the numbers passed below must follow
  // the order of the names in StageName.
  auto lap = [&](int stage) {
    auto now = Clock::now();
    stageMicros_[static_cast<size_t>(stage)] =
        std::chrono::duration<double, std::micro>(now - mark).count();
    mark = now;
  };
  BeginFrame(seconds);
  EachService(services_, &Service::SampleInput);  // 1. input for this frame
  lap(0);
  RunPendingStarts();  // 2. Start before first update
  EachService(services_, &Service::StartsRun);
  lap(1);
  RunFixedSteps();  // 3. physics catches up
  lap(2);
  ForEachLive(updateList_, [](Component& c) { c.Update(); });      // 4. game logic
  EachService(services_, &Service::AfterUpdate, time_.deltaTime);  //    then agents move
  lap(3);
  RunTimers();  // 5. due timers
  lap(4);
  RunSequences();  // 6. waiting sequences
  lap(5);
  EachService(services_, &Service::AdvanceAnimation, time_.deltaTime);  // 7. animators + events
  lap(6);
  EachService(services_, &Service::AdvanceTweens, time_.deltaTime);  // 8. tweens
  lap(7);
  ForEachLive(lateList_, [](Component& c) { c.LateUpdate(); });  // 9. cameras follow
  lap(8);
  EndFrame();  // 10. destroys, commit, reload
  lap(9);
  gCurrent = saved ? saved : this;
}

void Engine::RunPendingStarts() {
  // Starts may activate further objects, whose Starts run in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    startQueue_[i] = nullptr;
    c->startQueued_ = false;
    // A queued component may have been disabled or destroyed by an earlier Start.
    if (c->started_ || c->destroyPending_ || !c->live_) continue;
    // Set before the call, so that a component requeued during its own Start is not started twice.
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

template <class Fn>
void Engine::ForEachLive(ComponentList& list, Fn&& fn) {
  // Components that wake during the pass get their first call next frame (after their Start);
  // one woken earlier that becomes live behind the cursor is called in this pass.
  const uint64_t wokenBefore = nextWakeIndex_;
  list.Walk([&](Component& c) {
    // Checked at each entry, not once for the list, because an earlier call in the pass may have
    // disabled or destroyed this component.
    if (c.wakeIndex_ < wokenBefore && c.live_ && c.started_ && !c.destroyPending_) fn(c);
  });
}

void Engine::RunFixedSteps() {
  const double step = static_cast<double>(time_.fixedDeltaTime);
  // The total number of steps due since the start, so fractions of a step carry over between
  // frames. The epsilon keeps a time just short of a multiple from losing its step.
  uint64_t target = static_cast<uint64_t>(std::floor((time_.frameTime + kTimeEpsilon) / step));
  // A maximum of 1/3 s with steps of 0.02 s allows 16 steps, or fewer if the fixed cap is lower.
  uint64_t maxSteps = std::min<uint64_t>(
      static_cast<uint64_t>(std::floor(time_.maximumDeltaTime / step + kTimeEpsilon)),
      kMaxFixedStepsPerFrame);
  if (target > time_.fixedStepCount + maxSteps) {
    if (maxSteps == kMaxFixedStepsPerFrame && !warnedStepCap_) {
      warnedStepCap_ = true;
      Log::Warning(Str("physics needs more than ", kMaxFixedStepsPerFrame,
                       " steps in one frame (a step of ", time_.fixedDeltaTime,
                       " s); the rest are dropped, so the game runs slower than real time"));
    }
    // With 100 steps done, 150 due and 16 allowed, the count jumps to 134 and steps 135 to 150
    // run.
    time_.fixedStepCount = target - maxSteps;  // drop backlog
  }
  const float frameDelta = time_.deltaTime;
  while (time_.fixedStepCount < target) {
    ++time_.fixedStepCount;
    time_.fixedTime = static_cast<double>(time_.fixedStepCount) * step;
    // During a step, time and deltaTime hold the physics values, so FixedUpdate can read the usual
    // fields; the frame's own values return after the loop.
    time_.time = time_.fixedTime;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.inFixedStep = true;
    ForEachLive(fixedList_, [](Component& c) { c.FixedUpdate(); });
    EachService(services_, &Service::PhysicsStep, time_.fixedDeltaTime);
  }
  time_.inFixedStep = false;
  time_.time = time_.frameTime;
  time_.deltaTime = frameDelta;
}

void Engine::EndFrame() {
  FlushDestroys();
  EachService(services_, &Service::EndOfFrame);
  CommitPrefs(*prefs_);
  if (reloadRequested_) {
    // Cleared before the load, so that a request made while loading is kept for the end of the
    // next frame.
    reloadRequested_ = false;
    LoadScene();
  }
}

}  // namespace engine
