// AnimatorController: the data of an animator (parameters, states with clip lengths and events,
// transitions with conditions). Shared by every Animator that uses it; OnLoaded checks it and
// resolves names to indexes, so a bad controller is refused at load with the reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflection.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };
FL_ENUM(AnimatorParameterType, Trigger, Bool, Float, Int)

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  bool defaultBool = false;
  float defaultFloat = 0;
  int defaultInt = 0;
  FL_RECORD(AnimatorParameter, FL_FIELDS(name, type, defaultBool, defaultFloat, defaultInt))
};

// Calls `function` on every component of the animator's object that has an operation of that
// name. An operation taking an argument gets intParameter (int; bool as != 0), floatParameter
// or stringParameter.
struct AnimationEvent {
  float time = 0;  // seconds into the clip, 0..length
  std::string function;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
  FL_RECORD(AnimationEvent,
            FL_FIELDS(time, function, intParameter, floatParameter, stringParameter))
};

struct AnimatorState {
  std::string name;
  float length = 1;  // clip seconds at speed 1
  bool loop = false;
  float speed = 1;  // >= 0
  std::vector<AnimationEvent> events;
  FL_RECORD(AnimatorState, FL_FIELDS(name, length, loop, speed, events))
};

// If: trigger set or bool true. IfNot: bool false. Greater/Less: float or int against
// threshold. Equals/NotEqual: int against threshold (rounded).
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
FL_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less, Equals, NotEqual)

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  FL_RECORD(AnimatorCondition, FL_FIELDS(parameter, mode, threshold))
};

struct AnimatorTransition {
  std::string from;                  // a state's name; ignored when fromAnyState
  bool fromAnyState = false;         // checked before every state's own transitions
  bool canTransitionToSelf = false;  // any-state only: may re-enter the current state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; triggers among them are consumed
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of `from` (see Animator for the rule)
  float duration = 0;  // seconds during which both states play before `to` becomes current
  FL_RECORD(AnimatorTransition, FL_FIELDS(from, fromAnyState, canTransitionToSelf, to, conditions,
                                          hasExitTime, exitTime, duration))
};

class AnimatorController final : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state

  // Checks the data and builds the indexes; must succeed before an Animator uses it.
  std::string OnLoaded() override;
  bool ready() const { return ready_; }

  // Resolved forms, valid once ready().
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    bool canTransitionToSelf;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    float duration;
  };
  int FindState(std::string_view name) const;      // -1 when absent
  int FindParameter(std::string_view name) const;  // -1 when absent
  int defaultStateIndex() const { return defaultIndex_; }
  const std::vector<Transition>& resolved() const { return resolved_; }
  // Events of state `s` sorted by time (ties keep list order), as indexes into its events.
  const std::vector<int>& eventOrder(int s) const { return eventOrder_[s]; }

  FL_ASSET(AnimatorController, "controllers",
           FL_FIELDS(parameters, states, transitions, defaultState))

 private:
  std::string CheckParameters() const;
  std::string CheckStates() const;
  std::string Resolve();

  bool ready_ = false;
  int defaultIndex_ = 0;
  std::vector<Transition> resolved_;
  std::vector<std::vector<int>> eventOrder_;
};

}  // namespace engine
