// Keys for what the bot remembers about scene objects: the engine's handle (slot and
// generation), never the address, so that a new object made where a freed one lived starts with
// nothing remembered.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/handle.h"

namespace autoplay {

inline uint64_t ObjectKey(const engine::Object& o) {
  const engine::HandleId h = o.handle();
  return (uint64_t{h.slot} << 32) | h.generation;
}

inline std::string ObjectKeyText(const engine::Object& o) {
  return std::to_string(ObjectKey(o));
}

}  // namespace autoplay
