// LoseScreenExit: the Retry button sends the lose screen's elements away and hands over to the
// exit overlay, which ends with the retry event. The lose screen itself stays active.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"

namespace game {

class LoseScreenExit : public engine::Component {
 public:
  engine::Ref<engine::Transform> ImageFailed;
  engine::Ref<engine::Transform> btnRetry;
  engine::Ref<engine::Transform> btnTarget;

  // Bound to the Retry button; every press starts its own sequence.
  void btnRetryClick();

  std::string Validate() const override;

  FL_COMPONENT(LoseScreenExit, engine::Component, FL_FIELDS(ImageFailed, btnRetry, btnTarget),
               FL_OPS(btnRetryClick))

 private:
  engine::Sequence Animasyon();
};

}  // namespace game
