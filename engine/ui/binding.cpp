// Binding: checking a bound call against the reflected operations, and calling it.
#include "engine/ui/binding.h"

#include "engine/core/log.h"

namespace engine {
namespace {

// Turns the names held in scene data into a live component and a reflected operation, then either
// reports what does not fit or makes the call. Validate and Invoke follow the same path: target
// object, component type by name, a component of that type, operation by name, argument kind, then
// the object to pass. Validate returns the first mismatch as text; Invoke keeps nothing from it
// and repeats the lookups on each call. The component name "GameObject" leaves this path early,
// because SetActive is called directly and not through the registry.
constexpr std::string_view kGameObject = "GameObject";
constexpr std::string_view kSetActive = "SetActive";

// Mapped case by case, so the order and numbering of the two enums need not agree. A kind without
// a case here would read as None.
BindingArgKind KindOf(OpArg::Kind k) {
  switch (k) {
    case OpArg::Kind::None:
      return BindingArgKind::None;
    case OpArg::Kind::Bool:
      return BindingArgKind::Bool;
    case OpArg::Kind::Int:
      return BindingArgKind::Int;
    case OpArg::Kind::Float:
      return BindingArgKind::Float;
    case OpArg::Kind::String:
      return BindingArgKind::String;
    case OpArg::Kind::Object:
      return BindingArgKind::Object;
  }
  return BindingArgKind::None;
}

std::string Describe(BindingArgKind k) {
  switch (k) {
    case BindingArgKind::None:
      return "no argument";
    case BindingArgKind::Bool:
      return "a bool";
    case BindingArgKind::Int:
      return "an int";
    case BindingArgKind::Float:
      return "a float";
    case BindingArgKind::String:
      return "a string";
    case BindingArgKind::Object:
      return "an object";
  }
  return "?";
}

// Skips components already marked for destruction, so a later one of the same type can take the
// place of a dying one.
Component* FindOfType(const GameObject& object, const TypeInfo& type) {
  for (Component* c : object.components())
    if (!c->destroyPending() && c->type().IsA(type)) return c;
  return nullptr;
}

// The type whose component an object argument passes: named by objectArgComponent, or the one
// the operation expects. Null with `error` set when the name is bad.
const TypeInfo* ArgumentType(const Binding& b, const OpInfo& op, std::string* error) {
  // argType is called to obtain the type, so it must not be null here; ResolveObjectArg rules that
  // out first.
  const TypeInfo& wanted = op.argType();
  if (b.objectArgComponent.empty()) return &wanted;
  const TypeInfo* named = registry::FindComponent(b.objectArgComponent);
  if (!named) {
    if (error) *error = "objectArgComponent '" + b.objectArgComponent + "' is not a component type";
    return nullptr;
  }
  // The named type may equal the wanted one or derive from it. A base type is refused, since a
  // component found through it need not be what the operation expects.
  if (!named->IsA(wanted)) {
    if (error)
      *error = "objectArgComponent '" + b.objectArgComponent + "' is not a kind of " + wanted.name;
    return nullptr;
  }
  return named;
}

// What the operation receives for an Object argument: the object, or its component of the
// expected type; null when it is gone (or, with `error`, why it is unusable).
Object* ResolveObjectArg(const Binding& b, const OpInfo& op, std::string* error) {
  GameObject* object = b.objectArg.get();
  if (!object) {
    if (error) *error = "the object argument names no object";
    return nullptr;
  }
  // Without an argType the operation takes the object itself, so naming a component contradicts it
  // and is an error.
  if (!op.argType) {
    if (b.objectArgComponent.empty()) return object;
    if (error)
      *error = "the operation takes an object, not its component '" + b.objectArgComponent + "'";
    return nullptr;
  }
  const TypeInfo* type = ArgumentType(b, op, error);
  if (!type) return nullptr;
  Component* c = FindOfType(*object, *type);
  if (!c && error) *error = "the object argument " + object->path() + " has no " + type->name;
  return c;
}

// Copies every value field whatever the kind is; `kind` tells which one counts. `object` is null
// unless the binding passes an Object.
OpArg MakeArg(const Binding& b, Object* object) {
  OpArg a;
  a.b = b.boolArg;
  a.i = b.intArg;
  a.f = b.floatArg;
  a.s = b.stringArg;
  a.object = Ref<Object>(object);
  switch (b.argKind) {
    case BindingArgKind::None:
      a.kind = OpArg::Kind::None;
      break;
    case BindingArgKind::Bool:
      a.kind = OpArg::Kind::Bool;
      break;
    case BindingArgKind::Int:
      a.kind = OpArg::Kind::Int;
      break;
    case BindingArgKind::Float:
      a.kind = OpArg::Kind::Float;
      break;
    case BindingArgKind::String:
      a.kind = OpArg::Kind::String;
      break;
    case BindingArgKind::Object:
      a.kind = OpArg::Kind::Object;
      break;
  }
  return a;
}

std::string ValidateSetActive(const Binding& b) {
  if (b.operation != kSetActive)
    return "GameObject offers only SetActive, not '" + b.operation + "'";
  if (b.argKind != BindingArgKind::Bool)
    return "GameObject.SetActive takes a bool, the binding gives " + Describe(b.argKind);
  return {};
}

}  // namespace

std::string Binding::Validate() const {
  GameObject* object = target.get();
  if (!object) return "the target names no object";
  // Tested before the registry lookup, so this name never has to be a registered component type.
  if (component == kGameObject) return ValidateSetActive(*this);
  const TypeInfo* type = registry::FindComponent(component);
  if (!type) return "'" + component + "' is not a component type";
  if (!FindOfType(*object, *type)) return object->path() + " has no " + component;
  const OpInfo* op = type->FindOp(operation);
  if (!op) return component + " has no operation '" + operation + "'";
  BindingArgKind wanted = KindOf(op->argKind);
  if (wanted != argKind)
    return component + "." + operation + " takes " + Describe(wanted) + ", the binding gives " +
           Describe(argKind);
  std::string error;
  // Every path on which ResolveObjectArg returns null also fills `error`, so the message below
  // always has its reason.
  if (argKind == BindingArgKind::Object && !ResolveObjectArg(*this, *op, &error))
    return component + "." + operation + ": " + error;
  return {};
}

void Binding::Invoke() const {
  GameObject* object = target.get();
  if (!object) return;
  if (component == kGameObject) {
    // The check runs again on each call, so a wrong operation name or argument kind leaves the
    // object's active state alone.
    if (ValidateSetActive(*this).empty()) object->SetActive(boolArg);
    return;
  }
  const TypeInfo* type = registry::FindComponent(component);
  const OpInfo* op = type ? type->FindOp(operation) : nullptr;
  Component* c = type ? FindOfType(*object, *type) : nullptr;
  if (!op || !c) return;
  // Past this point argKind equals the operation's own kind, so the OpArg built below is tagged
  // with the kind the operation takes.
  if (KindOf(op->argKind) != argKind) {
    Log::Error(Str("binding ", component, ".", operation, " on ", object->path(),
                   " gives the wrong argument kind; not called"));
    return;
  }
  Object* arg = nullptr;
  // The assignment inside the condition is intended: an Object argument that cannot be resolved
  // cancels the call, so the operation is not invoked with a null object.
  if (argKind == BindingArgKind::Object && !(arg = ResolveObjectArg(*this, *op, nullptr))) return;
  op->invoke(*c, MakeArg(*this, arg));
}

std::string ValidateBindings(const std::vector<Binding>& bindings, std::string_view fieldName) {
  for (size_t i = 0; i < bindings.size(); ++i) {
    std::string error = bindings[i].Validate();
    // Indices count from 0: a second binding without a target in `onClick` gives "onClick[1]: the
    // target names no object".
    if (!error.empty()) return std::string(fieldName) + "[" + std::to_string(i) + "]: " + error;
  }
  return {};
}

}  // namespace engine
