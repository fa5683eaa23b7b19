// Earning: the single money pickup of one pulse, its scale pulse and the label's text.
#include "game/sales/earning.h"

#include "engine/core/engine.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/money.h"

namespace game::earning {
namespace {

constexpr engine::Vec3 kPickupScale{0.3f, 0.3f, 0.3f};
constexpr float kPileStep = 0.05f;
constexpr engine::Vec3 kPulse{0.1f, 1, 0.1f};  // added to the scale, then taken back
constexpr float kPulseUpSeconds = 0.2f;
constexpr float kPulseDownSeconds = 0.1f;

}  // namespace

void DropSinglePickup(engine::GameObject& singleTemplate, engine::Transform& area, int amount,
                      engine::Text* label) {
  engine::GameObject& pickup =
      area.engine().Instantiate(singleTemplate, area.position(), engine::IdentityQuat(), &area);
  engine::Transform& t = pickup.transform();
  t.SetLocalScale(kPickupScale);
  const engine::Vec3 s = t.localScale();
  pickup.SetActive(true);
  if (Money* m = pickup.GetComponent<Money>()) m->money = amount;
  t.SetLocalPosition({0, static_cast<float>(area.childCount()) * kPileStep, 0});
  const engine::Ref<engine::Transform> pulsed(&t);
  engine::tween::Scale(t, s + kPulse, kPulseUpSeconds).OnComplete([pulsed, s] {
    if (pulsed) engine::tween::Scale(*pulsed, s, kPulseDownSeconds);
  });
  if (label) label->text = WorthText(amount);
}

std::string WorthText(int amount) {
  return std::to_string(amount) + "$";
}

}  // namespace game::earning
