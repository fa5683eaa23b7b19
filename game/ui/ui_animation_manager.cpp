// UIAnimationManager: the shared instance, the win/lose opening and the tween operations.
#include "game/ui/ui_animation_manager.h"

#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/foundation/shared_instance.h"
#include "game/ui/in_game_screen_exit.h"

namespace game {
namespace {

// A full turn ends where it began, so a looping Rotate can restart without a visible jump.
constexpr engine::Vec3 kFullTurnZ{0, 0, 360};

// The looping form every operation shares: back and forth for moves and scales.
void LoopBackAndForth(engine::Tween& tween, bool loop) {
  // Yoyo plays every second pass backwards, so the element returns to its start without a jump.
  if (loop) tween.SetLoops(engine::kInfiniteLoops, engine::LoopType::Yoyo);
}

template <class Graphic>
void FadeInToOwnAlpha(Graphic& graphic, float time, float delay) {
  // The end alpha is read before it is zeroed: an image designed at 0.6 fades from 0 to 0.6. A
  // second call during a fade would take the alpha of that moment, say 0.3, as its end. The zero
  // applies at once, so the graphic is invisible during the delay.
  const float alpha = graphic.color.a;
  graphic.color.a = 0;
  engine::tween::Fade(graphic, alpha, time).SetDelay(delay);
}

}  // namespace

// Can be null while no manager has claimed the place, so callers test the result.
UIAnimationManager* UIAnimationManager::Instance() {
  return SharedInstance<UIAnimationManager>::Get();
}

void UIAnimationManager::Awake() {
  SharedInstance<UIAnimationManager>::Claim(*this);
}

// The opening goes through the in-game screen's exit, which is handed the panel to open; without
// that screen or its exit component nothing opens.
void UIAnimationManager::LevelWinLoseScreenOpen(bool IsWin) {
  engine::GameObject* inGame = InGameScreen.get();
  if (!inGame) return;
  InGameScreenExit* exit = inGame->GetComponent<InGameScreenExit>();
  if (!exit) return;
  exit->OpenPanel(IsWin ? WinScreen.get() : FailScreen.get());
}

void UIAnimationManager::Move(engine::Transform& UI_GO, engine::Transform& targetPoint, float time,
                              float delay, bool loop, engine::Ease tweenEase) {
  // The target's position is read once, now, so a target that moves later is not followed. Both
  // positions are local, so element and target need the same parent space to meet.
  engine::Tween tween = engine::tween::MoveLocal(UI_GO, targetPoint.localPosition(), time);
  tween.SetDelay(delay).SetEase(tweenEase);
  LoopBackAndForth(tween, loop);
}

// The end point comes by value, which lets a caller pass the element's own current position: it is
// read before the jump to startPos. The element then waits at startPos until the delay is over.
void UIAnimationManager::Move(engine::Transform& UI_GO, engine::Vec3 targetPoint, float time,
                              float delay, bool loop, engine::Ease tweenEase,
                              engine::Vec3 startPos) {
  UI_GO.SetLocalPosition(startPos);
  engine::Tween tween = engine::tween::MoveLocal(UI_GO, targetPoint, time);
  tween.SetDelay(delay).SetEase(tweenEase);
  LoopBackAndForth(tween, loop);
}

void UIAnimationManager::Scale(engine::Transform& UI_GO, float startScale, float finishScale,
                               float time, engine::Ease tweenEase, float delay, bool loop,
                               bool activeOnComplete) {
  // Set before the delay runs, so an element growing from 0 is already invisible while it waits.
  UI_GO.SetLocalScale(engine::Vec3(startScale));
  engine::Tween tween = engine::tween::Scale(UI_GO, finishScale, time);
  tween.SetEase(tweenEase).SetDelay(delay);
  LoopBackAndForth(tween, loop);
  engine::Ref<engine::GameObject> object(&UI_GO.gameObject());
  // The end state is the caller's choice: true keeps a grown element on show, false switches off a
  // shrunk one. An endless loop never completes, so activeOnComplete has no effect with it.
  tween.OnComplete([object, activeOnComplete] {
    if (engine::GameObject* o = object.get()) o->SetActive(activeOnComplete);
  });
}

void UIAnimationManager::Rotate(engine::Transform& UI_GO, float time, bool loop, float delay) {
  engine::Tween tween = engine::tween::RotateBy(UI_GO, kFullTurnZ, time);
  tween.SetEase(engine::Ease::Linear).SetDelay(delay);
  if (loop) tween.SetLoops(engine::kInfiniteLoops, engine::LoopType::Restart);
}

void UIAnimationManager::FadeOpaque(engine::Image& image, float time, float delay) {
  FadeInToOwnAlpha(image, time, delay);
}

// Starts from full alpha whatever the image had, so one at 0.6 first jumps to 1. The object stays
// active at alpha 0.
void UIAnimationManager::FadeTransparent(engine::Image& image, float time, float delay) {
  image.color.a = 1;
  engine::tween::Fade(image, 0, time).SetDelay(delay);
}

void UIAnimationManager::Fade(engine::Text& text, float time, float delay) {
  FadeInToOwnAlpha(text, time, delay);
}

// Reports the first event with a problem, in the order start, next, retry; an empty string means
// all three passed.
std::string UIAnimationManager::Validate() const {
  if (std::string problem = LevelStartMethod.Validate("LevelStartMethod"); !problem.empty())
    return problem;
  if (std::string problem = LevelNextMethod.Validate("LevelNextMethod"); !problem.empty())
    return problem;
  return LevelRetryMethod.Validate("LevelRetryMethod");
}

FL_REGISTER_COMPONENT(UIAnimationManager)

}  // namespace game
