// TapFeedBack: marks for new touches and their grow-and-fade.
#include "game/ui/tap_feed_back.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_animation_manager.h"

namespace game {
namespace {
// Fade and growth share this time, so a mark reaches full size and full alpha together, just as it
// is removed.
constexpr float kMarkTime = 0.4f;
}  // namespace

// Every touch that began in this frame gets its own mark, so two fingers landing together make
// two.
void TapFeedBack::Update() {
  engine::GameObject* mark = ClickFeedback.get();
  auto* area = GetComponent<engine::RectTransform>();
  if (!mark || !area) return;
  for (const engine::Touch& touch : engine().Get<engine::Input>().touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    // Empty only when this rect is edge-on or scaled to nothing: no point to mark.
    std::optional<engine::Vec2> point = area->ScreenPointToLocalPoint(touch.position);
    if (!point) continue;
    // The copy becomes a child of this object, whose rect also gave the local point.
    engine::GameObject& copy = engine().Instantiate(*mark, &transform());
    if (auto* rect = copy.GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(*point);
    // The growth tween is given only its end size, 1, so the starting size has to be set here.
    copy.transform().SetLocalScale(engine::Vec3(0));
    OnInstantiateParticleAnim(copy);
  }
}

void TapFeedBack::OnInstantiateParticleAnim(engine::GameObject& copy) {
  // Without a manager the mark skips the fade but still grows and is destroyed.
  if (UIAnimationManager* ui = UIAnimationManager::Instance())
    if (auto* image = copy.GetComponent<engine::Image>()) ui->FadeOpaque(*image, kMarkTime, 0);
  // Held as a Ref because the copy can be destroyed before the tween completes, for instance along
  // with its parent.
  engine::Ref<engine::GameObject> mark(&copy);
  engine::tween::Scale(copy.transform(), 1, kMarkTime)
      .SetEase(engine::Ease::Linear)
      .OnComplete([mark] {
        if (engine::GameObject* o = mark.get()) o->engine().Destroy(*o);
      });
}

std::string TapFeedBack::Validate() const {
  if (!GetComponent<engine::RectTransform>()) return "the tap area needs a RectTransform";
  // This test must come before the next one, which dereferences the template.
  if (!ClickFeedback) return "ClickFeedback must name the template of one mark";
  if (!ClickFeedback->GetComponent<engine::RectTransform>() ||
      !ClickFeedback->GetComponent<engine::Image>())
    return "the ClickFeedback template needs a RectTransform and an Image";
  return {};
}

FL_REGISTER_COMPONENT(TapFeedBack)

}  // namespace game
