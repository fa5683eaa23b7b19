// StartScreenEntry: the entry table, all tweens started at once with their own delays.
#include "game/ui/start_screen_entry.h"

#include "game/ui/screen_moves.h"

namespace game {

using engine::Ease;

void StartScreenEntry::Start() {
  UIAnimationManager* ui = UIAnimationManager::Instance();
  if (!ui) return;
  // The panel stays on show when its grow ends: the exit later shrinks it as a visible element.
  ui->Scale(*incremental, 0, 1, 0.4f, Ease::OutBack, 0.1f, false, true);
  screen::FlyIn(*ui, *incremental, *incrementalTarget, 0.4f, 0.2f, Ease::OutBack);
  screen::FlyIn(*ui, *tapToStart, *incrementalTarget, 0.2f, 0.4f, Ease::OutBack);
  screen::FlyIn(*ui, *optionsButton, *optionsButtonTarget, 0.2f, 0.6f, Ease::OutBack);
  ui->Scale(*startButton, 0, 1, 0.01f, Ease::Flash, 0.6f, false, true);
}

std::string StartScreenEntry::Validate() const {
  if (!tapToStart || !incremental || !incrementalTarget || !startButton || !optionsButton ||
      !optionsButtonTarget)
    return "every element and target of the start screen must be set";
  return {};
}

FL_REGISTER_COMPONENT(StartScreenEntry)

}  // namespace game
