// Type registry and lookups over reflected types.
#include "engine/core/reflection.h"

#include <algorithm>
#include <map>

#include "engine/core/component.h"

namespace engine {

// The result points into this table's own string; a value without a name gives null.
const char* EnumInfo::NameOf(int v) const {
  for (const auto& [n, value] : values)
    if (value == v) return n.c_str();
  return nullptr;
}

// On failure `out` keeps its old value.
bool EnumInfo::ValueOf(std::string_view name, int& out) const {
  for (const auto& [n, value] : values)
    if (n == name) {
      out = value;
      return true;
    }
  return false;
}

// Searches front to back, so a base field hides a derived one of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  // Later entries (the most derived type) win over base operations of the same name.
  for (auto it = ops.rbegin(); it != ops.rend(); ++it)
    if (it->name == n) return &*it;
  return nullptr;
}

// Compares addresses, so it relies on each type having a single static TypeInfo; a type counts as
// its own kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const TypeInfo& Component::StaticType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    t.name = "Component";
    return t;
  }();
  return info;
}

namespace registry {
namespace {
// Holds functions rather than built descriptions: registering a type does not build its TypeInfo,
// the first lookup that reaches it does.
struct Lists {
  std::vector<const TypeInfo& (*)()> components;
  std::vector<const TypeInfo& (*)()> assets;
};
Lists& lists() {
  // Registration runs from static initialisers of separate .cpp files in no fixed order; a local
  // static is ready from the first call on.
  static Lists l;
  return l;
}
}  // namespace

bool AddComponent(const TypeInfo& (*type)()) {
  lists().components.push_back(type);
  return true;
}
bool AddAsset(const TypeInfo& (*type)()) {
  lists().assets.push_back(type);
  return true;
}

std::vector<const TypeInfo*> Components() {
  std::vector<const TypeInfo*> out;
  for (auto fn : lists().components) out.push_back(&fn());
  return out;
}

std::vector<const TypeInfo*> AssetKinds() {
  std::vector<const TypeInfo*> out;
  for (auto fn : lists().assets) out.push_back(&fn());
  return out;
}

const TypeInfo* FindComponent(std::string_view name) {
  for (auto fn : lists().components)
    if (fn().name == name) return &fn();
  return nullptr;
}

const TypeInfo* FindAssetKind(std::string_view kind) {
  // Matches the scene section name, not the C++ type name.
  for (auto fn : lists().assets)
    if (fn().assetKind == kind) return &fn();
  return nullptr;
}

}  // namespace registry
}  // namespace engine
