// Engine services (physics, navigation, animation, tweens, input, audio, ...): one instance per
// engine, created on first use by Engine::Get<S>(). Each hook runs at its stage of the frame, in
// the order the services were created; see docs/frame.md.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Engine;

class Service {
 public:
  explicit Service(Engine& engine) : engine_(engine) {}
  virtual ~Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  Engine& engine() const { return engine_; }

  virtual void SampleInput() {}  // stage 1
  virtual void StartsRun() {}    // stage 2, after the frame's Start calls, before any update
  virtual void PhysicsStep(float /*dt*/) {}       // stage 3, after every FixedUpdate of the step
  virtual void AfterUpdate(float /*dt*/) {}       // stage 4, after every Update (navigation)
  virtual void AdvanceAnimation(float /*dt*/) {}  // stage 7
  virtual void AdvanceTweens(float /*dt*/) {}     // stage 8
  virtual void EndOfFrame() {}  // stage 10, after destroys, before the store commits
  // A scene has been built and its creation handlers have run (before its first frame).
  virtual void SceneLoaded() {}
  // Every object of the scene is about to be destroyed (scene reload, engine shutdown).
  virtual void SceneUnloading() {}
  // Numbers for the state dump and the debug overlay, e.g. {"haptics.light", 3}.
  virtual void ReportStats(std::vector<std::pair<std::string, double>>& /*out*/) const {}

 private:
  Engine& engine_;
};

}  // namespace engine
