// MoneyFeedback: the reward for picking money up, on the money counter of the in-game screen:
// "+N" pops where the pickup was seen, a few coins fly from there to the counter's coin, and
// the coin bumps and the amount pulses as each lands. Shown only: the money is stored by the pickup
// itself.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace game {

class MoneyFeedback : public engine::Component {
 public:
  engine::Ref<engine::GameObject> note;        // template of one flying note (a UI image)
  engine::Ref<engine::GameObject> gainText;    // template of the "+N" label (a UI text)
  engine::Ref<engine::RectTransform> coin;     // where the notes land; it bumps
  engine::Ref<engine::RectTransform> counter;  // the amount beside it; it pulses with each landing
  engine::Ref<engine::RectTransform> layer;    // the full-screen rect the notes and labels fly in
  int maxNotes = 5;

  // The shared counter; null when the scene has none.
  static MoneyFeedback* Instance();
  // `amount` picked up at `world` (as the drawn camera sees it).
  static void Gained(engine::Vec3 world, float amount);

  void Awake() override;
  std::string Validate() const override;

  FL_COMPONENT(MoneyFeedback, engine::Component,
               FL_FIELDS(note, gainText, coin, counter, layer, maxNotes), FL_OPS())

 private:
  void Show(engine::Vec3 world, float amount);
  void Bump();
};

}  // namespace game
