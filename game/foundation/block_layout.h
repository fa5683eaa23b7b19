// BlockLayout: where the n-th thing put onto a pile or into a basket lies. The rules lay such a
// heap out as one line, n steps from its parent; a heap that nobody takes from would run out of
// its station. On the parent's object this component keeps the line within `lineLength` places:
// further lines start beside the first (alternately to either side of it, `lineStep` apart),
// and once `linesPerLayer` lines are full the next layer starts `layerStep` further on. The
// count and the order stay: the n-th thing is still the n-th child, the last one still the top.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace game {

class BlockLayout : public engine::Component {
 public:
  int lineLength = 0;         // places per line; 0 or less: one endless line
  int linesPerLayer = 1;      // lines side by side before the next layer
  engine::Vec3 lineStep{0};   // local offset from one line to its neighbour
  engine::Vec3 layerStep{0};  // local offset from one layer to the next

  // The local place of the n-th thing (n from 1) whose line steps by `step`: n x `step` while
  // the first line has room.
  engine::Vec3 Place(int n, engine::Vec3 step) const;

  std::string Validate() const override;

  FL_COMPONENT(BlockLayout, engine::Component,
               FL_FIELDS(lineLength, linesPerLayer, lineStep, layerStep), FL_OPS())
};

// The n-th place on `parent`: its BlockLayout's, or n x `step` on a parent without one.
engine::Vec3 PlaceOnHeap(const engine::Transform* parent, int n, engine::Vec3 step);

}  // namespace game
