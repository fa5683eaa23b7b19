// Animator: parameters, transitions, clip time and event dispatch.
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

// Runs a controller's state machine for one object: each Advance may pick a transition from the
// parameter values, moves the playback times, and then calls the clip events those times passed.
// Parameter setters only store a value, which acts when a later Advance evaluates transitions,
// while Play switches state at once. Reading or writing values_ by index depends on EnsureReady
// having bound the current controller. generation_ rises with each bind and each state entry,
// which lets event dispatch notice that a handler has changed the state under it.
FL_REGISTER_COMPONENT(Animator)

namespace {

const char* TypeName(AnimatorParameterType t) {
  return FlEnumInfo(static_cast<AnimatorParameterType*>(nullptr)).NameOf(static_cast<int>(t));
}

// Most loop wraps one advance walks for events; only a tiny clip at a huge speed gets near it.
constexpr double kMaxLoopsPerAdvance = 1000;

}  // namespace

void Animator::Awake() {
  EnsureReady();
  engine().Get<Animation>();  // the service that advances it
}

// Binds lazily by comparing the controller's address with bound_. On false the old binding is left
// as it is, so callers must not go on to use it.
bool Animator::EnsureReady() {
  const AnimatorController* c = controller.get();
  if (!c || !c->ready()) return false;
  if (bound_ == c) return true;
  // First use, or the controller was swapped: start over at its default state.
  bound_ = c;
  values_.clear();
  values_.reserve(c->parameters.size());
  // Only a Bool takes its default from defaultBool; a trigger starts unset whatever that field
  // holds.
  for (const AnimatorParameter& p : c->parameters)
    values_.push_back(
        {p.type == AnimatorParameterType::Bool && p.defaultBool, p.defaultFloat, p.defaultInt});
  inTransition_ = false;
  current_ = Playback{c->defaultStateIndex()};
  ++generation_;
  return true;
}

// Reading never binds: before the bind it returns the default that EnsureReady would store. The
// index must come from Parameter, which has already ruled out a missing controller.
Animator::Value Animator::ValueOf(int parameter) const {
  if (bound_ == controller.get()) return values_[parameter];
  const AnimatorParameter& p = controller->parameters[parameter];
  return {p.type == AnimatorParameterType::Bool && p.defaultBool, p.defaultFloat, p.defaultInt};
}

// Logs once per key for this animator. Parameter names are used bare and other keys start with
// '#', and a key shared by two messages lets only the first through.
void Animator::Warn(std::string_view key, const std::string& message) const {
  if (warned_.insert(std::string(key)).second)
    Log::Warning(Str("Animator on ", gameObject().path(), ": ", message));
}

// The index returned fits both the controller's parameters and, once bound, values_. It is -1
// after a warning, so a misspelt name or wrong type never stops the caller.
int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
  const AnimatorController* c = controller.get();
  if (!c || !c->ready()) {
    Warn("#controller", "no usable controller; parameter calls are ignored");
    return -1;
  }
  int i = c->FindParameter(name);
  if (i < 0) {
    Warn(name, Str("no parameter '", name, "' (ignored)"));
    return -1;
  }
  if (c->parameters[i].type != type) {
    Warn(name, Str("parameter '", name, "' is a ", TypeName(c->parameters[i].type), ", not a ",
                   TypeName(type), " (ignored)"));
    return -1;
  }
  return i;
}

// The name is looked up first and EnsureReady runs second, so values_ has an entry for the index
// by the time it is written. The trigger stays set until a transition that tests it is taken,
// ResetTrigger clears it or another controller is bound.
void Animator::SetTrigger(const std::string& name) {
  if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0 && EnsureReady())
    values_[i].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int i = Parameter(name, AnimatorParameterType::Trigger); i >= 0 && EnsureReady())
    values_[i].b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, AnimatorParameterType::Bool); i >= 0 && EnsureReady())
    values_[i].b = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Parameter(name, AnimatorParameterType::Float); i >= 0 && EnsureReady())
    values_[i].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Parameter(name, AnimatorParameterType::Int); i >= 0 && EnsureReady())
    values_[i].i = value;
}
bool Animator::GetBool(std::string_view name) const {
  int i = Parameter(name, AnimatorParameterType::Bool);
  return i >= 0 && ValueOf(i).b;
}
float Animator::GetFloat(std::string_view name) const {
  int i = Parameter(name, AnimatorParameterType::Float);
  return i >= 0 ? ValueOf(i).f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  int i = Parameter(name, AnimatorParameterType::Int);
  return i >= 0 ? ValueOf(i).i : 0;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Parameter(name, AnimatorParameterType::Trigger);
  return i >= 0 && ValueOf(i).b;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (layer != 0) {
    Warn("#layer", Str("Play on layer ", layer, ": only layer 0 exists (ignored)"));
    return;
  }
  if (!EnsureReady()) {
    Warn("#controller", "no usable controller; Play is ignored");
    return;
  }
  int s = bound_->FindState(state);
  if (s < 0) {
    Warn(Str("#state:", state), Str("no state '", state, "' to play (ignored)"));
    return;
  }
  // With kKeepTime, asking for the state already playing changes nothing, so it can be called
  // every frame. An explicit time restarts even that state.
  const bool keep = normalizedTime == kKeepTime;
  if (keep && s == current_.state && !inTransition_) return;
  double start =
      keep || !std::isfinite(normalizedTime) || normalizedTime < 0 ? 0.0 : normalizedTime;
  // A duration of 0 switches immediately and drops a transition in progress.
  Enter(s, start, 0);
}

// Until the controller is bound this names the state that binding would start in. During a
// transition it still names the outgoing state, as current_ is replaced only at the end.
const std::string& Animator::GetCurrentStateName(int layer) const {
  static const std::string kNone;
  if (layer != 0 || bound_ != controller.get() || !bound_ || current_.state < 0) {
    const AnimatorController* c = controller.get();
    return layer == 0 && c && c->ready() ? c->states[c->defaultStateIndex()].name : kNone;
  }
  return bound_->states[current_.state].name;
}

// The time counts whole loops too: 2.25 is a quarter into the third loop.
float Animator::GetNormalizedTime(int layer) const {
  if (layer != 0 || !bound_ || bound_ != controller.get()) return 0;
  return static_cast<float>(current_.time);
}

bool Animator::IsInTransition(int layer) const {
  return layer == 0 && bound_ && bound_ == controller.get() && inTransition_;
}

void Animator::Enter(int state, double normalizedTime, float duration) {
  ++generation_;
  // Marking the playback fresh makes its first Move include the starting point, so an event at
  // time 0 of the new state is not missed.
  Playback p{state, normalizedTime, normalizedTime, true, true};
  if (duration > 0) {
    next_ = p;
    inTransition_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = duration;
  } else {
    current_ = p;
    inTransition_ = false;
  }
}

bool Animator::ExitTimeReached(const AnimatorController::Transition& t) const {
  const AnimatorState& s = bound_->states[current_.state];
  const double e = t.exitTime;
  // Here the test is a plain threshold on the accumulated time, so it stays true once reached.
  if (!s.loop || e >= 1) return current_.time >= e;
  // Crossed k + e for some loop k within the last advance's span.
  double from = current_.lastFrom - e, to = current_.time - e;
  // With e = 0.75, a move from 1.7 to 1.8 gives from = 0.95, to = 1.05 and lastPoint = 1, so the
  // exit point was crossed. The next move, to 1.9, has from = 1.05 and fails until 2.75 is
  // reached.
  double lastPoint = std::floor(to);  // the latest k with k + e <= time
  if (lastPoint < 0) return false;
  return current_.lastInclusive ? lastPoint >= from : lastPoint > from;
}

// The conditions are joined by "and", so an empty list holds. Triggers are read here but cleared
// only once the transition is taken.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  using M = AnimatorConditionMode;
  for (const auto& c : t.conditions) {
    const Value& v = values_[c.parameter];
    const AnimatorParameterType type = bound_->parameters[c.parameter].type;
    const bool isInt = type == AnimatorParameterType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case M::If:
        ok = v.b;
        break;
      case M::IfNot:
        ok = !v.b;
        break;
      case M::Greater:
        ok = number > c.threshold;
        break;
      case M::Less:
        ok = number < c.threshold;
        break;
      case M::Equals:
        // Rounding makes a threshold of 2.9999 match 3, where a plain cast would give 2.
        ok = v.i == static_cast<int>(std::lround(c.threshold));
        break;
      case M::NotEqual:
        ok = v.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Takes at most one transition per call. Pass 0 tries those from any state (from == -1), pass 1
// those from the current state, so the former win whatever their place in the list.
void Animator::EvaluateTransitions() {
  const auto& all = bound_->resolved();
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : all) {
      if (pass == 0 ? t.from != -1 : t.from != current_.state) continue;
      // Without this check, a condition that stays true would restart the current state again and
      // again.
      if (t.from == -1 && t.to == current_.state && !t.canTransitionToSelf) continue;
      if (t.hasExitTime && !ExitTimeReached(t)) continue;
      if (!ConditionsHold(t)) continue;
      // Only the taken transition uses up its triggers; one held back by its exit time leaves them
      // set for a later frame.
      for (const auto& c : t.conditions)
        if (bound_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
          values_[c.parameter].b = false;
      Enter(t.to, 0, t.duration);
      return;
    }
  }
}

// Advances one playback and collects the events it passed without calling them, since a handler
// could change the state being walked.
void Animator::Move(Playback& p, float dt, std::vector<DueEvent>& due) const {
  const AnimatorState& s = bound_->states[p.state];
  const double from = p.time;
  const double rate = std::isfinite(speed) && speed > 0 ? speed : 0.0;  // code may set anything
  // Time is measured in clip lengths: dt 0.1 at rate 1, state speed 2 and length 0.5 adds 0.4.
  const double to = from + static_cast<double>(dt) * rate * s.speed / s.length;
  // Later moves leave out their starting point, so an event exactly on a frame boundary fires
  // once, in the move that reached it.
  const bool inclusive = p.fresh;
  p.lastFrom = from;
  p.lastInclusive = inclusive;
  p.time = to;
  p.fresh = false;
  // Each event sits at k + t/length for every loop k (k = 0 only on a non-looping state).
  const double firstLoop = std::floor(from);
  // For a looping move from 0.9 to 2.3, k runs from 0 to 2: an event at 0.1 is due at 1.1 and 2.1,
  // one at 0.5 only at 1.5. Events beyond the loop cap are dropped, though the time still moves
  // the full distance.
  const double lastLoop = s.loop ? std::min(std::floor(to), firstLoop + kMaxLoopsPerAdvance) : 0;
  for (double k = s.loop ? firstLoop : 0; k <= lastLoop; ++k) {
    for (int e : bound_->eventOrder(p.state)) {
      const double at = k + s.events[e].time / s.length;
      if ((inclusive ? at >= from : at > from) && at <= to) due.push_back({p.state, e});
    }
  }
}

void Animator::Advance(float dt) {
  if (!EnsureReady()) return;
  // Written as a negation so that NaN becomes 0 as well.
  if (!(dt >= 0)) dt = 0;
  // A fresh state has to move once first, because exit times are judged by the span of the last
  // move. A running transition is never interrupted from here.
  if (!inTransition_ && !current_.fresh) EvaluateTransitions();
  std::vector<DueEvent> due = std::move(dueScratch_);  // keeps its capacity from frame to frame
  due.clear();
  if (inTransition_) {
    // Both states play on during a transition, and the outgoing state's events are queued first.
    Move(current_, dt, due);
    Move(next_, dt, due);
    // Animator speed scales the transition as well, state speed does not: a duration of 0.25 at
    // speed 2 ends after 0.125 s.
    transitionElapsed_ += dt * (std::isfinite(speed) && speed > 0 ? speed : 0.0f);
    if (transitionElapsed_ >= transitionDuration_) {
      // The incoming state keeps the time it has gained. generation_ is not raised here, so events
      // gathered in this frame still fire.
      current_ = next_;
      inTransition_ = false;
    }
  } else {
    Move(current_, dt, due);
  }
  if (due.empty()) {
    dueScratch_ = std::move(due);
    return;
  }
  Ref<Animator> self(this);
  FireEvents(self, controller.shared(), due, generation_);
  // An event may have destroyed this animator: only `self` says whether it is still there.
  if (Animator* alive = self.get()) alive->dueScratch_ = std::move(due);
}

// Works through `self` because a handler may destroy the animator. The remaining events are
// dropped once it is gone, inactive, rebound or in a newly entered state, for example after a
// handler calls Play.
void Animator::FireEvents(const Ref<Animator>& self,
                          const std::shared_ptr<const AnimatorController>& controller,
                          const std::vector<DueEvent>& due, uint64_t generation) {
  for (const DueEvent& d : due) {
    Animator* a = self.get();
    if (!a || a->destroyPending() || !a->isActiveAndEnabled() || a->generation_ != generation ||
        a->bound_ != controller.get())
      return;
    const AnimationEvent& ev = controller->states[d.state].events[d.event];
    bool delivered = false;
    // By index, re-reading the list: a call may add components (appended) or destroy the object
    // (then `self` is gone too).
    for (size_t i = 0;; ++i) {
      Animator* owner = self.get();
      if (!owner || i >= owner->gameObject().components().size()) break;
      Component* c = owner->gameObject().components()[i];
      if (c->destroyPending()) continue;
      // Each component offering the operation is called, not just the first one found.
      const OpInfo* op = c->type().FindOp(ev.function);
      if (!op) continue;
      OpArg arg;
      arg.kind = op->argKind;
      // The bool argument is derived from the integer parameter: nonzero means true.
      arg.b = ev.intParameter != 0;
      arg.i = ev.intParameter;
      arg.f = ev.floatParameter;
      arg.s = ev.stringParameter;
      op->invoke(*c, arg);
      delivered = true;
    }
    if (!delivered && self)
      self->Warn(Str("#event:", ev.function),
                 Str("event '", ev.function, "' found no component to call"));
  }
}

// Returns the first problem found, or an empty string when there is none.
std::string Animator::Validate() const {
  const AnimatorController* c = controller.get();
  if (!c) return "controller is not set";
  if (!(std::isfinite(speed) && speed >= 0)) return Str("speed ", speed, " must be >= 0");
  if (!c->ready()) return Str("controller '", c->name, "' did not pass its checks");
  for (const AnimatorState& s : c->states) {
    for (const AnimationEvent& ev : s.events) {
      const OpInfo* found = nullptr;
      for (const Component* comp : gameObject().components())
        if (const OpInfo* op = comp->type().FindOp(ev.function)) found = op;
      if (!found)
        return Str("state '", s.name, "' of controller '", c->name, "' has an event at ", ev.time,
                   " s calling '", ev.function, "', which no component of this object offers");
      // FireEvents fills in only bool, integer, float and string arguments, so it would have no
      // object to pass.
      if (found->argKind == OpArg::Kind::Object)
        return Str("event '", ev.function, "' in state '", s.name,
                   "': operations taking an object can't be events");
    }
  }
  return {};
}

}  // namespace engine
