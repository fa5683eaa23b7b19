// Component conveniences that forward to the object and the engine.
#include "engine/core/component.h"

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

// Reaches the object, the timers and the sequences through gameObject_, which is null until the
// component is attached, so constructors must not use these calls. Timer calls look up the
// operation name in the component's reflected type before they turn to the engine. Starting an
// unknown operation aborts the program, while cancelling or asking about one has no effect.
Transform& Component::transform() const {
  return gameObject_->transform();
}
Engine& Component::engine() const {
  return gameObject_->engine();
}
const std::string& Component::tag() const {
  return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
  return gameObject_->tag == t;
}

// An unchanged value stops here; a real change goes to the engine, and enabled_ is not written in
// this method.
void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  engine().SetComponentEnabled(*this, value);
}

namespace {
const OpInfo& RequireOp(const Component& c, std::string_view op) {
  const OpInfo* info = c.type().FindOp(op);
  if (!info) {
    Log::Error("timer: " + c.type().name + " has no reflected operation '" + std::string(op) +
               "'; list it in FL_OPS of its FL_COMPONENT");
    std::abort();
  }
  return *info;
}
}  // namespace

void Component::Invoke(std::string_view op, float delay) {
  // A period below zero marks a timer that runs once.
  engine().AddTimer(*this, RequireOp(*this, op), delay, -1.0);
}

void Component::InvokeRepeating(std::string_view op, float delay, float period) {
  engine().AddTimer(*this, RequireOp(*this, op), delay, period);
}

void Component::CancelInvoke(std::string_view op) {
  if (const OpInfo* info = type().FindOp(op)) engine().CancelTimers(*this, info);
}

void Component::CancelInvoke() {
  engine().CancelTimers(*this, nullptr);
}

bool Component::IsInvoking(std::string_view op) const {
  const OpInfo* info = type().FindOp(op);
  return info && engine().HasTimer(*this, *info);
}

void Component::StartSequence(Sequence sequence) {
  engine().AddSequence(*this, std::move(sequence));
}

}  // namespace engine
