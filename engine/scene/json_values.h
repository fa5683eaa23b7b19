// Reflected values to JSON for dumps and the inspector (the reading side is in the loader).
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"

namespace engine {

class Object;

// A reference as text: the object's scene path ("/A/B"), "template:<name>" for templates,
// null when the target is gone.
nlohmann::ordered_json ReferenceToJson(const Object* target);
nlohmann::ordered_json ValueToJson(const ValueType& type, const void* value);

}  // namespace engine
