// StartScreenExit: the press flag and the exit sequence.
#include "game/ui/start_screen_exit.h"

#include "engine/core/game_object.h"
#include "game/ui/screen_moves.h"
#include "game/ui/sound_cue.h"

namespace game {

using engine::Ease;

void StartScreenExit::Start() {
  tapDown = false;
}

void StartScreenExit::Update() {
  if (!tapDown) return;
  // Cleared before the sequence starts, so one press gives one exit; several presses before the
  // same Update also count as one.
  tapDown = false;
  SoundCue::Play(FeedbackSound::Start);
  StartSequence(ExitAnimation());
}

void StartScreenExit::StartButtonDownClick() {
  tapDown = true;
}

engine::Sequence StartScreenExit::ExitAnimation() {
  if (UIAnimationManager* ui = UIAnimationManager::Instance()) {
    screen::Shrink(*ui, *tapToStart, 0.2f, 0.3f, Ease::InBack, false);
    screen::LeaveTo(*ui, *tapToStart, *incrementalTarget, 0.2f, 0, Ease::InBack);
    screen::Shrink(*ui, *incremental, 0.2f, 0.3f, Ease::InBack, false);
    screen::LeaveTo(*ui, *incremental, *incrementalTarget, 0.3f, 0.2f, Ease::InBack);
    screen::LeaveTo(*ui, *optionsButton, *optionsButtonTarget, 0.3f, 0.2f, Ease::InBack);
  }
  // The wait is shorter than the longest tweens: the shrinks begin at 0.3 s and last 0.2 s, so
  // they would end at 0.5 s, but the screen hides at 0.4 s.
  co_await engine::WaitSeconds(0.4f);
  // The manager is looked up again because it may have gone during the wait.
  if (UIAnimationManager* ui = UIAnimationManager::Instance()) ui->LevelStartMethod.Invoke();
  gameObject().SetActive(false);
}

// ExitAnimation dereferences these five references without checking them.
std::string StartScreenExit::Validate() const {
  if (!tapToStart || !incremental || !incrementalTarget || !optionsButton || !optionsButtonTarget)
    return "every element and target of the start screen must be set";
  return {};
}

FL_REGISTER_COMPONENT(StartScreenExit)

}  // namespace game
