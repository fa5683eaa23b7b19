// CollapseGap: a panel that closes up around a block it shows only sometimes. While `block` is
// hidden, the elements below it move up into its room and the panel is that much shorter; when
// it shows, they go back. Looks only.
//
// The panel should grow from a fixed edge (its pivot at the bottom, say) and the moved elements
// should be anchored to the panel's top, so that only the gap closes.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/rect_transform.h"

namespace game {

class CollapseGap : public engine::Component {
 public:
  engine::Ref<engine::GameObject> block;                  // shown only sometimes
  std::vector<engine::Ref<engine::RectTransform>> below;  // moved up while it is hidden
  float room = 190;  // canvas units the block takes, gaps included

  bool collapsed() const { return collapsed_ == 1; }

  void Awake() override { Apply(); }
  void LateUpdate() override { Apply(); }
  std::string Validate() const override;

  FL_COMPONENT(CollapseGap, engine::Component, FL_FIELDS(block, below, room), FL_OPS())

 private:
  void Apply();

  int collapsed_ = 0;  // the layout as designed is open
};

}  // namespace game
