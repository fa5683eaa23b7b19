/*
 * Builds the dump in one pass: clock, preferences, figures gathered from the services, then
 * objects. DumpState starts at each root, and DumpObject appends to one shared flat list before it
 * recurses, so a parent precedes its children and nesting shows only in the paths. ComponentJson
 * reads fields through reflection, so it names no component type.
 */
#include "engine/scene/state_dump.h"

#include "engine/prefs/pref_store.h"
#include "engine/scene/json_values.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
Json Vec3Json(Vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

Json ComponentJson(const Component& c) {
  Json out;
  out["type"] = c.type().name;
  out["enabled"] = c.enabled();
  Json fields = Json::object();
  // The const_cast serves only to find the field's storage; nothing is assigned through it here.
  for (const FieldInfo& f : c.type().fields)
    fields[f.name] = ValueToJson(*f.type, f.address(const_cast<Component*>(&c)));
  out["fields"] = std::move(fields);
  return out;
}

void DumpObject(const GameObject& o, Json& list) {
  Json j;
  j["path"] = o.isTemplate() ? "template:" + o.path() : o.path();
  j["tag"] = o.tag;
  j["activeSelf"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  const Transform& t = o.transform();
  j["position"] = Vec3Json(t.position());
  j["rotation"] = Vec3Json(t.eulerAngles());
  j["localPosition"] = Vec3Json(t.localPosition());
  j["localScale"] = Vec3Json(t.localScale());
  Json comps = Json::array();
  for (const Component* c : o.components()) {
    // The transform is left out because its values are already written above; components awaiting
    // destruction are not reported.
    if (c == &t || c->destroyPending()) continue;
    comps.push_back(ComponentJson(*c));
  }
  j["components"] = std::move(comps);
  list.push_back(std::move(j));
  for (const Transform* child : t.children()) DumpObject(child->gameObject(), list);
}
}  // namespace

Json DumpState(const Engine& engine) {
  Json out;
  const Time& time = engine.time();
  out["time"] = time.frameTime;
  out["frame"] = time.frameCount;
  Json prefs = Json::object();
  for (const auto& [key, value] : engine.prefs().values()) {
    if (value.type == PrefValue::Type::Int)
      prefs[key] = {{"type", "int"}, {"value", value.i}};
    else
      prefs[key] = {{"type", "float"}, {"value", value.f}};
  }
  out["prefs"] = std::move(prefs);
  Json stats = Json::object();
  std::vector<std::pair<std::string, double>> figures;
  for (const auto& s : engine.services()) s->ReportStats(figures);
  // Services share one list, so if two report the same name, the later figure replaces the earlier
  // one.
  for (const auto& [name, value] : figures) stats[name] = value;
  out["stats"] = std::move(stats);
  Json objects = Json::array();
  for (const GameObject* root : engine.roots()) DumpObject(*root, objects);
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace engine
