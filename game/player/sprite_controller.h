// SpriteController: a purchase zone, a patch of floor that unlocks `obj` (and `nextobj`) once
// the money paid into it reaches its price. Its tag selects its stored price, pay and fill;
// before its first frame it writes every zone's defaults and restores itself when bought.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "game/foundation/progress_keys.h"

namespace game {

class SpriteController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> obj;      // what the zone unlocks
  engine::Ref<engine::GameObject> nextobj;  // activated with obj; may be empty
  engine::Ref<engine::Image> image;         // the fill image, on child 0 of child 0

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // One payment of 10, which the payment tick has taken from "TotalMoney": the fill and pay
  // keys grow, the zone completes once the pay reaches the price, the image shows the fill.
  // True when this payment completed the zone.
  bool TakePayment();

  // The zone at an area point: its SpriteController when its tag is one of the 13 zones.
  static SpriteController* ZoneAt(const engine::Transform& point);
  // The image on child 0 of child 0 of a zone; null when there is none.
  static engine::Image* FillImageOf(const engine::Transform& zone);

  std::string Validate() const override;

  FL_COMPONENT(SpriteController, engine::Component, FL_FIELDS(obj, nextobj, image), FL_OPS())

 private:
  void Pop();
  void Unlock();

  // The zone's keys for the payment ticks (every frame while the player pays in), resolved for
  // the zone its tag names.
  struct PaymentKeys {
    const keys::ZoneKeys* zone;
    keys::ResolvedKey<keys::FloatKey> price, pay, fill;
  };
  PaymentKeys& PaymentKeysOf(const keys::ZoneKeys& zone);
  std::optional<PaymentKeys> paymentKeys_;
};

}  // namespace game
