// BlockLayout: the line, its neighbours to either side and the layers of a heap.
#include "game/foundation/block_layout.h"

#include "engine/core/game_object.h"

namespace game {
namespace {

// Lines 0, 1, 2, 3, 4 ... lie at offsets 0, +1, -1, +2, -2 ...: the block grows about the first.
float LineOffset(int line) {
  const int distance = (line + 1) / 2;
  return static_cast<float>(line % 2 == 1 ? distance : -distance);
}

}  // namespace

engine::Vec3 BlockLayout::Place(int n, engine::Vec3 step) const {
  if (lineLength <= 0 || n < 1) return static_cast<float>(n) * step;
  const int index = n - 1;
  const int lines = linesPerLayer > 0 ? linesPerLayer : 1;
  const int inLine = index % lineLength;
  const int line = (index / lineLength) % lines;
  const int layer = index / (lineLength * lines);
  return static_cast<float>(inLine + 1) * step + LineOffset(line) * lineStep +
         static_cast<float>(layer) * layerStep;
}

std::string BlockLayout::Validate() const {
  if (linesPerLayer < 1) return "linesPerLayer must be at least 1";
  return {};
}

engine::Vec3 PlaceOnHeap(const engine::Transform* parent, int n, engine::Vec3 step) {
  const BlockLayout* layout = parent ? parent->gameObject().GetComponent<BlockLayout>() : nullptr;
  return layout ? layout->Place(n, step) : static_cast<float>(n) * step;
}

FL_REGISTER_COMPONENT(BlockLayout)

}  // namespace game
