// Animator: plays an AnimatorController's states on layer 0, follows its transitions and calls
// the operations that its animation events name on the components of its own object. Advanced
// by the Animation service in stage 7 of the frame, in creation order, while active and enabled.
//
//   animator.SetTrigger("onTrigger");     // stays set until a transition consumes it
//   animator.Play("Idle");                // no restart when Idle is already current
//   animator.Play("Idle", 0, 0);          // restart from the beginning
//
// One advance of dt seconds, in this order:
//   1. unless a transition is under way or the current state has not played yet (just entered
//      by Play), check transitions: any-state ones first, then the current state's, each in list
//      order; the first whose exit time and conditions hold fires and consumes its triggers;
//   2. the current state (and a transition's destination) moves on by dt * speed * state speed;
//   3. events whose time the move passed fire, in time order: once per pass through their time,
//      including an event at time 0, which fires in the advance that enters its state, and an
//      event at the clip's end (once per loop on a looping state).
// Exit time e (normalized): on a looping state with e < 1, met in the check right after an
// advance that passed k + e for some loop k; otherwise met once normalized time >= e.
// Parameters and the current state survive deactivation; Instantiate gives a fresh animator.
#pragma once

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class Animator final : public Component {
 public:
  AssetRef<AnimatorController> controller;
  float speed = 1;  // multiplies every state's speed, >= 0

  // Play's default: a state that is already current carries on; another state starts at 0.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  // Unknown names and parameters of another type are ignored with one warning per name.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool IsTriggerSet(std::string_view name) const;

  // Makes `state` current at once (cancelling a transition). normalizedTime >= 0 (re)starts it
  // there even when it is already current; its events from that time on fire in the next
  // advance. Only layer 0 exists; an unknown state is ignored with a warning.
  void Play(std::string_view state, int layer = 0, float normalizedTime = kKeepTime);
  // Empty when the animator has no usable controller or the layer does not exist.
  const std::string& GetCurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const {
    return GetCurrentStateName(layer) == state;
  }
  // Loops so far plus the fraction of the clip (past 1 once a non-looping clip has ended).
  float GetNormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;

  // Stage 7 (the Animation service). Event calls may deactivate or destroy this animator: the
  // rest of that advance's events are then dropped, as they are when an event changes state.
  void Advance(float dt);

  void Awake() override;
  std::string Validate() const override;

  FL_COMPONENT(Animator, Component, FL_FIELDS(controller, speed), FL_OPS(SetTrigger, ResetTrigger))

 private:
  struct Value {
    bool b = false;  // bool, and trigger set
    float f = 0;
    int i = 0;
  };
  struct Playback {
    int state = -1;
    double time = 0;      // normalized
    double lastFrom = 0;  // the last advance covered lastFrom..time
    bool lastInclusive = true;
    bool fresh = true;  // not advanced since it was entered
  };
  struct DueEvent {
    int state;
    int event;
  };

  bool EnsureReady();
  // The parameter's value; the controller's default until this animator has been bound.
  Value ValueOf(int parameter) const;
  int Parameter(std::string_view name, AnimatorParameterType type) const;
  void Warn(std::string_view key, const std::string& message) const;
  void EvaluateTransitions();
  bool ExitTimeReached(const AnimatorController::Transition& t) const;
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void Enter(int state, double normalizedTime, float duration);
  void Move(Playback& p, float dt, std::vector<DueEvent>& due) const;
  static void FireEvents(const Ref<Animator>& self,
                         const std::shared_ptr<const AnimatorController>& controller,
                         const std::vector<DueEvent>& due, uint64_t generation);

  const AnimatorController* bound_ = nullptr;  // the controller the state below belongs to
  std::vector<Value> values_;
  Playback current_;
  Playback next_;
  bool inTransition_ = false;
  float transitionElapsed_ = 0;  // seconds
  float transitionDuration_ = 0;
  uint64_t generation_ = 0;  // bumped on every state change
  std::vector<DueEvent> dueScratch_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
