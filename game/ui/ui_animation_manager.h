// UIAnimationManager: the one shared interface service. It holds the screens, the exit overlay
// and the three level events, and offers the move, scale, rotate and fade tweens that every
// screen, overlay and tap mark is built from.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/tween/ease.h"
#include "engine/ui/image.h"
#include "engine/ui/level_event.h"
#include "engine/ui/text.h"

namespace game {

class UIAnimationManager : public engine::Component {
 public:
  // The shared instance; null before one was created and after a scene reload.
  static UIAnimationManager* Instance();

  // Copy of "EntryAnimDontPlay" == 1, written by the entry overlays when they start.
  bool entryAnimationDontPlay = false;
  engine::LevelEvent LevelStartMethod;  // the start screen has left
  engine::LevelEvent LevelNextMethod;   // an exit overlay has covered a won level
  engine::LevelEvent LevelRetryMethod;  // an exit overlay has covered a lost level
  // Root of the exit overlay; the first active CanvasSceneExit in its branch is the one used.
  engine::Ref<engine::GameObject> ExitCanvas;
  engine::Ref<engine::GameObject> InGameScreen;  // carries InGameScreenExit itself
  engine::Ref<engine::GameObject> StartScreen;
  engine::Ref<engine::GameObject> WinScreen;
  engine::Ref<engine::GameObject> FailScreen;

  // A second copy destroys its own object and does nothing more.
  void Awake() override;

  // Sends the in-game badges away and opens the win screen (IsWin) or the lose screen.
  void LevelWinLoseScreenOpen(bool IsWin);

  // The tweens. None stops tweens already running on the element; times and delays are
  // seconds; until its delay is over an element keeps what the call set. A looping move or
  // scale goes back and forth for ever.

  // Local position to targetPoint's local position (read now, used in UI_GO's parent space).
  void Move(engine::Transform& UI_GO, engine::Transform& targetPoint, float time, float delay,
            bool loop, engine::Ease tweenEase);
  // Jumps to startPos at once, then tweens the local position to targetPoint.
  void Move(engine::Transform& UI_GO, engine::Vec3 targetPoint, float time, float delay, bool loop,
            engine::Ease tweenEase, engine::Vec3 startPos);
  // Uniform scale from startScale (set at once) to finishScale; at completion, which a loop
  // never reaches, UI_GO's object is activated or deactivated as activeOnComplete says.
  void Scale(engine::Transform& UI_GO, float startScale, float finishScale, float time,
             engine::Ease tweenEase, float delay, bool loop, bool activeOnComplete);
  // A further full turn about Z on top of the current rotation, linear; a loop restarts it.
  void Rotate(engine::Transform& UI_GO, float time, bool loop, float delay);
  // Alpha from 0 (set at once) back to the image's own alpha, default easing.
  void FadeOpaque(engine::Image& image, float time, float delay);
  // Alpha from 1 (set at once) to 0, default easing.
  void FadeTransparent(engine::Image& image, float time, float delay);
  // As FadeOpaque, for a text label of either canvas kind.
  void Fade(engine::Text& text, float time, float delay);

  std::string Validate() const override;

  FL_COMPONENT(UIAnimationManager, engine::Component,
               FL_FIELDS(entryAnimationDontPlay, LevelStartMethod, LevelNextMethod,
                         LevelRetryMethod, ExitCanvas, InGameScreen, StartScreen, WinScreen,
                         FailScreen),
               FL_OPS(LevelWinLoseScreenOpen))
};

}  // namespace game
