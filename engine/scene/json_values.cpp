/*
 * Turns a reflected value into JSON by switching on its kind; lists and records recurse through
 * ValueToJson for their elements and fields. References and assets are written as a path or a
 * name, not as their contents, so objects that refer to each other cannot make the walk loop. The
 * caller must pass the address of a value of exactly the described type, since the casts check
 * nothing.
 */
#include "engine/scene/json_values.h"

#include "engine/core/game_object.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
// Reads n floats in a row starting at v, so the vector types must keep theirs adjacent, from x on.
Json Vec(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}
}  // namespace

Json ReferenceToJson(const Object* target) {
  if (!target) return nullptr;
  const GameObject* o = dynamic_cast<const GameObject*>(target);
  // A component is written as the path of the object that carries it; which component it was is
  // not recorded.
  if (!o) {
    if (auto* c = dynamic_cast<const Component*>(target)) o = &c->gameObject();
  }
  if (!o) return nullptr;
  if (o->isTemplate()) return "template:" + o->path();
  return o->path();
}

Json ValueToJson(const ValueType& t, const void* p) {
  switch (t.kind) {
    case ValueKind::Bool:
      return *static_cast<const bool*>(p);
    case ValueKind::Int:
      return *static_cast<const int*>(p);
    case ValueKind::Float:
      return *static_cast<const float*>(p);
    case ValueKind::Double:
      return *static_cast<const double*>(p);
    case ValueKind::String:
      return *static_cast<const std::string*>(p);
    case ValueKind::Vec2:
      return Vec(&static_cast<const Vec2*>(p)->x, 2);
    case ValueKind::Vec3:
      return Vec(&static_cast<const Vec3*>(p)->x, 3);
    case ValueKind::Vec4:
      return Vec(&static_cast<const Vec4*>(p)->x, 4);
    // Three Euler angles, the form the loader's Quat case reads.
    case ValueKind::Quat: {
      Vec3 e = EulerAngles(*static_cast<const Quat*>(p));
      return Vec(&e.x, 3);
    }
    case ValueKind::Color: {
      const Color& c = *static_cast<const Color*>(p);
      return Json::array({c.r, c.g, c.b, c.a});
    }
    case ValueKind::Enum: {
      int v = t.enumGet(p);
      // A value without a name in enumInfo is written as its number.
      if (t.enumInfo)
        if (const char* n = t.enumInfo->NameOf(v)) return n;
      return v;
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
      return ReferenceToJson(t.refGet(p));
    case ValueKind::Asset: {
      auto a = t.assetGet(p);
      return a ? Json(a->name) : Json(nullptr);
    }
    case ValueKind::List: {
      Json a = Json::array();
      size_t n = t.size(p);
      for (size_t i = 0; i < n; ++i)
        a.push_back(ValueToJson(*t.element, t.at(const_cast<void*>(p), i)));
      return a;
    }
    case ValueKind::Record: {
      Json o = Json::object();
      for (const FieldInfo& f : t.targetType().fields)
        o[f.name] = ValueToJson(*f.type, f.address(const_cast<void*>(p)));
      return o;
    }
  }
  return nullptr;
}

}  // namespace engine
