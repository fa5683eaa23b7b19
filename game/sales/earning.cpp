// Earning: the single money pickup of one pulse, its scale pulse and the label's text.
#include "game/sales/earning.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/tween/transform_tweens.h"
#include "game/player/money.h"

namespace game::earning {
namespace {

constexpr engine::Vec3 kPickupScale{0.3f, 0.3f, 0.3f};
constexpr float kPileStep = 0.05f;
constexpr engine::Vec3 kPulse{0.1f, 1, 0.1f};  // added to the scale, then taken back
constexpr float kPulseUpSeconds = 0.2f;
constexpr float kPulseDownSeconds = 0.1f;

// The pile may grow far above the worker's reach while nobody collects it: the pickup's trigger
// box reaches down to the foot of the pile, so walking onto the pile collects every pickup on it.
void ReachDownToTheFloor(engine::GameObject& pickup, float height) {
  auto* box = pickup.GetComponent<engine::BoxCollider>();
  const float scaleY = pickup.transform().localScale().y;
  if (!box || scaleY <= 0) return;
  engine::Vec3 size = box->size(), center = box->center();
  const float top = center.y + size.y / 2;
  const float bottom = std::min(center.y - size.y / 2, -height / scaleY);
  size.y = top - bottom;
  center.y = (top + bottom) / 2;
  box->SetSize(size);
  box->SetCenter(center);
}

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
  const float height = static_cast<float>(area.childCount()) * kPileStep;
  t.SetLocalPosition({0, height, 0});
  ReachDownToTheFloor(pickup, height);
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
