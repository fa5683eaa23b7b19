// The state dump: time, frame, every preference key, service figures and every object with its
// components' reflected fields, as JSON. How tests and tools look inside a running game.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace engine {

nlohmann::ordered_json DumpState(const Engine& engine);

}  // namespace engine
