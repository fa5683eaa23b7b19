// Shared set-up of the animator tests: a controller built in code and an object whose
// recorder component logs the operations that animation events call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace anim_test {

struct EventLog : engine::Component {
  std::vector<std::string> calls;
  void StackStart() { calls.push_back("StackStart@" + Frame()); }
  void StackStop() { calls.push_back("StackStop@" + Frame()); }
  void Leaving() { calls.push_back("Leaving@" + Frame()); }
  void Count(int n) { calls.push_back("Count" + std::to_string(n)); }
  std::string Frame() const { return std::to_string(engine().time().frameCount); }
  FL_COMPONENT(EventLog, engine::Component, FL_FIELDS(),
               FL_OPS(StackStart, StackStop, Leaving, Count))
};

inline engine::AnimatorState State(std::string name, float length, bool loop = false,
                                   std::vector<engine::AnimationEvent> events = {}) {
  engine::AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.events = std::move(events);
  return s;
}

inline engine::AnimationEvent Event(float time, std::string function) {
  engine::AnimationEvent e;
  e.time = time;
  e.function = std::move(function);
  return e;
}

inline engine::AnimatorParameter Param(std::string name, engine::AnimatorParameterType type) {
  engine::AnimatorParameter p;
  p.name = std::move(name);
  p.type = type;
  return p;
}

inline engine::AnimatorCondition When(
    std::string parameter, engine::AnimatorConditionMode mode = engine::AnimatorConditionMode::If,
    float threshold = 0) {
  return {std::move(parameter), mode, threshold};
}

inline engine::AnimatorTransition Transition(std::string from, std::string to,
                                             std::vector<engine::AnimatorCondition> conditions) {
  engine::AnimatorTransition t;
  t.fromAnyState = from == "*";
  if (!t.fromAnyState) t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  return t;
}

// A checked controller; the test fails (and gets an empty one) when it does not pass.
inline std::shared_ptr<engine::AnimatorController> Build(engine::AnimatorController c) {
  auto out = std::make_shared<engine::AnimatorController>(std::move(c));
  out->name = "test";
  std::string error = out->OnLoaded();
  EXPECT_EQ(error, "");
  return out;
}

// An active object with an EventLog and an Animator on `controller`; the first Step runs the
// creation handlers' frame, so tests start from a known frame count.
struct Rig {
  engine::Engine engine;
  engine::GameObject* object = nullptr;
  engine::Animator* animator = nullptr;
  EventLog* log = nullptr;

  explicit Rig(std::shared_ptr<engine::AnimatorController> controller) {
    object = &engine.CreateObject("rig");
    object->SetActive(false);
    log = &object->AddComponent<EventLog>();
    animator = &object->AddComponent<engine::Animator>();
    animator->controller = engine::AssetRef<engine::AnimatorController>(controller);
    object->SetActive(true);
  }
};

}  // namespace anim_test
