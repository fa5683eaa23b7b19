/*
 * Turns a transform into a path of child indexes by climbing its parents, and walks such a path
 * back down from the engine's roots. In a record the path is its length, then one signed 32-bit
 * number per step.
 */
#include "game/persistence/scene_address.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace game::persistence {

std::vector<int> AddressOf(const engine::Transform& t) {
  std::vector<int> address;
  const engine::Transform* at = &t;
  while (at->parent()) {
    address.push_back(at->GetSiblingIndex());
    at = at->parent();
  }
  const auto& roots = at->gameObject().engine().roots();
  const auto root = std::find(roots.begin(), roots.end(), &at->gameObject());
  // A top object outside the root list gets -1, which Resolve turns into null.
  address.push_back(root == roots.end() ? -1 : static_cast<int>(root - roots.begin()));
  // The climb collects from the leaf up: the third child of the second root gives 2, then 1, and
  // becomes {1, 2}.
  std::reverse(address.begin(), address.end());
  return address;
}

engine::Transform* Resolve(const engine::Engine& engine, const std::vector<int>& address) {
  if (address.empty()) return nullptr;
  const auto& roots = engine.roots();
  if (address[0] < 0 || static_cast<size_t>(address[0]) >= roots.size()) return nullptr;
  engine::Transform* t = &roots[static_cast<size_t>(address[0])]->transform();
  for (size_t i = 1; i < address.size() && t; ++i) t = t->GetChild(address[i]);
  return t;
}

void WriteAddress(RecordWriter& out, const engine::Transform& t) {
  const std::vector<int> address = AddressOf(t);
  out.U32(static_cast<uint32_t>(address.size()));
  for (int i : address) out.I32(i);
}

bool ReadAddress(RecordReader& in, std::vector<int>& address) {
  uint32_t n = 0;
  // Each index takes 4 bytes, so a damaged count fails here before assign makes room for it.
  if (!in.Count(n, 4)) return false;
  address.assign(n, 0);
  for (int& i : address)
    if (!in.I32(i)) return false;
  return true;
}

}  // namespace game::persistence
