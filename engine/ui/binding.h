// Binding: one call bound in scene data — an operation of a component on an object, with an
// optional argument — as buttons, level events and other scene hooks hold them.
//
//   {"target": "/UI/Settings", "component": "SettingUIScript", "operation": "audioToogle",
//    "argKind": "Object", "objectArg": "/UI/Settings/Sound", "objectArgComponent": "Image"}
//
// The component "GameObject" with operation "SetActive" and a Bool argument switches the target
// object itself, as scene data often needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace engine {

enum class BindingArgKind { None, Bool, Int, Float, String, Object };
FL_ENUM(BindingArgKind, None, Bool, Int, Float, String, Object)

struct Binding {
  Ref<GameObject> target;
  std::string component;  // registered type name; the first component of that type (or derived)
  std::string operation;  // an operation listed in that type's FL_OPS
  BindingArgKind argKind = BindingArgKind::None;  // must match what the operation takes
  bool boolArg = false;
  int intArg = 0;
  float floatArg = 0;
  std::string stringArg;
  // Object arguments: the object itself, or one of its components when the operation takes a
  // component pointer. objectArgComponent may name that component's type; empty takes the first
  // component of the type the operation expects.
  Ref<GameObject> objectArg;
  std::string objectArgComponent;

  // Empty when the binding can be called, else what is wrong (for a load error).
  std::string Validate() const;
  // Calls the operation; a target or argument destroyed since the load makes it do nothing.
  void Invoke() const;

  FL_RECORD(Binding, FL_FIELDS(target, component, operation, argKind, boolArg, intArg, floatArg,
                               stringArg, objectArg, objectArgComponent))
};

// Checks every binding of a list, naming the first bad one as `fieldName`[i]: empty when all
// are valid. Components return it from Validate().
std::string ValidateBindings(const std::vector<Binding>& bindings, std::string_view fieldName);

}  // namespace engine
