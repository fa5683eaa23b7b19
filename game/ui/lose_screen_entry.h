// LoseScreenEntry: the lose screen comes in once, when it first opens: background fade, the
// level-failed banner and the Retry button.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace game {

class LoseScreenEntry : public engine::Component {
 public:
  engine::Ref<engine::Transform> ImageFailed;  // the level-failed banner, with an image
  engine::Ref<engine::Transform> btnRetry;
  engine::Ref<engine::Transform> btnTarget;  // off-screen point of the button

  void Start() override;
  // The screen's own object and ImageFailed must carry images.
  std::string Validate() const override;

  FL_COMPONENT(LoseScreenEntry, engine::Component, FL_FIELDS(ImageFailed, btnRetry, btnTarget),
               FL_OPS())
};

}  // namespace game
