// StartTapQueue: one kept tap, handed over once the start screen's exit has run its Start
// (which clears the press flag, so handing it over earlier would lose it).
#include "game/ui/start_tap_queue.h"

#include "engine/core/game_object.h"
#include "game/ui/start_screen_exit.h"
#include "game/ui/ui_animation_manager.h"

namespace game {

void StartTapQueue::OnPointerDown(const engine::PointerEventData&) {
  pending_ = true;
}

void StartTapQueue::Update() {
  if (!pending_) return;
  UIAnimationManager* ui = UIAnimationManager::Instance();
  engine::GameObject* screen = ui ? ui->StartScreen.get() : nullptr;
  if (!screen || !screen->activeInHierarchy()) return;
  StartScreenExit* exit = screen->GetComponent<StartScreenExit>();
  if (!exit || !exit->started()) return;
  pending_ = false;
  exit->StartButtonDownClick();
}

FL_REGISTER_COMPONENT(StartTapQueue)

}  // namespace game
