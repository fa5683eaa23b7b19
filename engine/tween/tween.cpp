// Tween's fluent options and queries, forwarded to the service that owns the record.
#include "engine/tween/tween.h"

#include "engine/tween/tween_service.h"

namespace engine {

// Passes each option or query on with the stored id. A handle without a service ignores options
// and answers false. The service compares generations, so an old handle cannot touch a newer tween
// in the same slot.
Tween& Tween::SetDelay(float seconds) {
  if (service_) service_->SetDelay(id_, seconds);
  return *this;
}

// Also replaces a parameter set earlier with the new ease's default.
Tween& Tween::SetEase(Ease ease) {
  return SetEase(ease, DefaultEaseParam(ease));
}

Tween& Tween::SetEase(Ease ease, float param) {
  if (service_) service_->SetEase(id_, ease, param);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (service_) service_->SetLoops(id_, loops, type);
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (service_) service_->SetRelative(id_, relative);
  return *this;
}

// A later call replaces the earlier callback.
Tween& Tween::OnComplete(TweenCallback callback) {
  if (service_) service_->SetOnComplete(id_, std::move(callback));
  return *this;
}

bool Tween::IsActive() const {
  return service_ && service_->IsActive(id_);
}
bool Tween::IsComplete() const {
  return service_ && service_->IsComplete(id_);
}

void Tween::Kill(bool complete) {
  if (service_) service_->Kill(id_, complete);
}

}  // namespace engine
