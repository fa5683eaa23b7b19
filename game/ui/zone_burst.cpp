// ZoneBurst: the emitter on this object restarted at the zone, and a scale tween on the object.
#include "game/ui/zone_burst.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/particle_system.h"
#include "engine/tween/transform_tweens.h"
#include "game/foundation/shared_instance.h"

namespace game {

ZoneBurst* ZoneBurst::Instance() {
  return SharedInstance<ZoneBurst>::Get();
}

void ZoneBurst::Awake() {
  SharedInstance<ZoneBurst>::Claim(*this);
}

// Without an enabled burst in the scene nothing happens, and the unlocked object keeps its scale.
void ZoneBurst::Play(engine::Vec3 at, engine::GameObject* unlocked) {
  ZoneBurst* burst = Instance();
  if (!burst || !burst->isActiveAndEnabled()) return;
  burst->transform().SetPosition(at);
  if (auto* particles = burst->GetComponent<engine::ParticleSystem>()) {
    // Stopped first so that a burst still running from an earlier purchase begins again.
    particles->Stop();
    particles->Play();
  }
  if (!unlocked) return;
  engine::Transform& t = unlocked->transform();
  // Read before the shrink, since it is also the tween's goal: a scale of 2 drops to 1.2 and grows
  // back to 2. OutBack overshoots a little before it settles.
  const engine::Vec3 own = t.localScale();
  t.SetLocalScale(own * burst->popFrom);
  engine::tween::Scale(t, own, burst->popSeconds).SetEase(engine::Ease::OutBack);
}

FL_REGISTER_COMPONENT(ZoneBurst)

}  // namespace game
