// LevelEvent: a list of bindings set in scene data and fired together (a button's onClick, the
// screens' LevelStartMethod, a widget's MouseDown). Any component may hold one in a field.
//
//   engine::LevelEvent onClick;            // FL_FIELDS(onClick); in scene JSON {"calls": [...]}
//   onClick.Invoke();                       // calls each binding in list order
//   std::string Validate() const override { return onClick.Validate("onClick"); }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/binding.h"

namespace engine {

struct LevelEvent {
  std::vector<Binding> calls;

  // In list order. A call may change or destroy this event's owner: the list is copied first,
  // so every binding present at the start is called once.
  void Invoke() const;
  bool empty() const { return calls.empty(); }
  // Empty when every call is valid, else "name[i]: what is wrong".
  std::string Validate(std::string_view name) const { return ValidateBindings(calls, name); }

  FL_RECORD(LevelEvent, FL_FIELDS(calls))
};

}  // namespace engine
