// AnimatorController checks and name resolution. Every message names the state, transition or
// parameter at fault so that the scene author can find it.
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "engine/core/log.h"

namespace engine {

// Turns a controller's authored data into a form that works on indexes instead of names. OnLoaded
// runs CheckParameters, CheckStates and Resolve in turn, and each returns an empty string on
// success or the first problem it meets. The order matters: Resolve looks names up with FindState
// and FindParameter and relies on the earlier checks for unique names and a nonempty state list.
// It fills resolved_ and eventOrder_, and ready_ turns true once all three stages have passed.
FL_REGISTER_ASSET(AnimatorController)

namespace {

bool ConditionFits(AnimatorParameterType type, AnimatorConditionMode mode) {
  using M = AnimatorConditionMode;
  switch (type) {
    case AnimatorParameterType::Trigger:
      return mode == M::If;
    case AnimatorParameterType::Bool:
      return mode == M::If || mode == M::IfNot;
    case AnimatorParameterType::Float:
      return mode == M::Greater || mode == M::Less;
    case AnimatorParameterType::Int:
      // Int leaves out just the two truth tests, so Equals passes here while a Float parameter
      // with Equals is refused.
      return mode != M::If && mode != M::IfNot;
  }
  // Reached only by a type value outside the enum, because each enumerator returns above.
  return false;
}

}  // namespace

// Linear scan that returns the first match; CheckStates refuses duplicate names, so in a loaded
// controller the match is unique. Callers must test for -1 before using the result as an index.
int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

std::string AnimatorController::OnLoaded() {
  // Cleared first so that a failed reload can't leave the flag of an earlier success standing over
  // half-rebuilt indexes.
  ready_ = false;
  if (std::string bad = CheckParameters(); !bad.empty()) return bad;
  if (std::string bad = CheckStates(); !bad.empty()) return bad;
  if (std::string bad = Resolve(); !bad.empty()) return bad;
  ready_ = true;
  return {};
}

std::string AnimatorController::CheckParameters() const {
  std::set<std::string, std::less<>> seen;
  for (const AnimatorParameter& p : parameters) {
    if (p.name.empty()) return "a parameter has no name";
    if (!seen.insert(p.name).second) return Str("parameter '", p.name, "' is declared twice");
    // Applies whatever the parameter's type, so a Bool with a NaN defaultFloat is refused too.
    if (!std::isfinite(p.defaultFloat))
      return Str("parameter '", p.name, "': defaultFloat must be finite");
  }
  return {};
}

std::string AnimatorController::CheckStates() const {
  if (states.empty()) return "a controller needs at least one state";
  std::set<std::string, std::less<>> seen;
  for (const AnimatorState& s : states) {
    if (s.name.empty()) return "a state has no name";
    if (!seen.insert(s.name).second) return Str("state '", s.name, "' is declared twice");
    // Below a millisecond a looping clip would wrap hundreds of times per frame.
    if (!(std::isfinite(s.length) && s.length >= 0.001f))
      return Str("state '", s.name, "': length ", s.length, " s must be at least 0.001");
    // The range tests are written as a negated "valid" condition, which also rejects NaN. Speed 0
    // is accepted and holds the state still.
    if (!(std::isfinite(s.speed) && s.speed >= 0))
      return Str("state '", s.name, "': speed must be >= 0");
    for (const AnimationEvent& e : s.events) {
      if (e.function.empty()) return Str("state '", s.name, "': an event names no operation");
      // Both ends are inclusive: in a 2 s clip, events at 0 and at 2 pass and one at 2.1 is
      // refused.
      if (!(std::isfinite(e.time) && e.time >= 0 && e.time <= s.length))
        return Str("state '", s.name, "': event '", e.function, "' at ", e.time,
                   " s lies outside the clip (0..", s.length, " s)");
    }
  }
  if (!defaultState.empty() && FindState(defaultState) < 0)
    return Str("defaultState '", defaultState, "' is not a state");
  return {};
}

std::string AnimatorController::Resolve() {
  // Can't become -1: CheckStates has already confirmed that a named default exists, and that index
  // 0 does when the name is empty.
  defaultIndex_ = defaultState.empty() ? 0 : FindState(defaultState);
  resolved_.clear();
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    std::string where =
        Str("transition ", i, " (", t.fromAnyState ? "any state" : t.from, " -> ", t.to, ")");
    // Names become indexes before they are checked; the tests below then refuse the failed
    // lookups.
    Transition r{t.fromAnyState ? -1 : FindState(t.from),
                 FindState(t.to),
                 t.canTransitionToSelf,
                 {},
                 t.hasExitTime,
                 t.exitTime,
                 t.duration};
    // In the resolved form -1 means "any state", so a misspelt `from` must stop here or it would
    // turn into a transition that applies everywhere.
    if (!t.fromAnyState && r.from < 0) return where + ": no state named '" + t.from + "'";
    if (r.to < 0) return where + ": no state named '" + t.to + "'";
    if (!(std::isfinite(t.exitTime) && t.exitTime >= 0)) return where + ": exitTime must be >= 0";
    if (!(std::isfinite(t.duration) && t.duration >= 0)) return where + ": duration must be >= 0";
    // With neither, nothing would hold the transition back and it would fire at the first check.
    if (t.conditions.empty() && !t.hasExitTime)
      return where + ": needs a condition or an exit time";
    for (const AnimatorCondition& c : t.conditions) {
      int p = FindParameter(c.parameter);
      if (p < 0) return where + ": no parameter named '" + c.parameter + "'";
      if (!ConditionFits(parameters[p].type, c.mode))
        return Str(where, ": condition mode ",
                   FlEnumInfo(static_cast<AnimatorConditionMode*>(nullptr))
                       .NameOf(static_cast<int>(c.mode)),
                   " does not apply to parameter '", c.parameter, "' of type ",
                   FlEnumInfo(static_cast<AnimatorParameterType*>(nullptr))
                       .NameOf(static_cast<int>(parameters[p].type)));
      if (!std::isfinite(c.threshold)) return where + ": threshold must be finite";
      r.conditions.push_back({p, c.mode, c.threshold});
    }
    resolved_.push_back(std::move(r));
  }
  // Resets the list for each state, so orders from an earlier load don't linger and a state
  // without events gets an empty one.
  eventOrder_.assign(states.size(), {});
  for (size_t s = 0; s < states.size(); ++s) {
    std::vector<int>& order = eventOrder_[s];
    order.resize(states[s].events.size());
    std::iota(order.begin(), order.end(), 0);
    const auto& events = states[s].events;
    // Sorts indexes and leaves the authored events in place. Times 0.5, 0.2, 0.5 give the order 1,
    // 0, 2: the stable sort keeps events 0 and 2 in list order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return events[a].time < events[b].time; });
  }
  return {};
}

}  // namespace engine
