// Component reflection: one listing per type (fields and operations) drives scene loading, the
// state dump, Instantiate's reference remapping, the inspector and binding operations by name.
//
//   class Spinner : public engine::Component {
//    public:
//     float speed = 90;
//     engine::Ref<engine::Transform> target;
//     void Spin();
//     FL_COMPONENT(Spinner, engine::Component, FL_FIELDS(speed, target), FL_OPS(Spin))
//   };
//   // in spinner.cpp, inside the same namespace:
//   FL_REGISTER_COMPONENT(Spinner)
//
// Records (plain structs inside fields) use FL_RECORD, assets FL_ASSET, enums FL_ENUM.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/for_each_macro.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/spare_lists.h"

namespace engine {

class Component;
class GameObject;
class Transform;
struct TypeInfo;

// ---------------------------------------------------------------------------------------------
// Assets: named shared data (materials, controllers, sprites, clips) that fields point to.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
  virtual const TypeInfo& type() const = 0;
  // Called once the loader has filled the fields; an empty string means valid, else the reason.
  virtual std::string OnLoaded() { return {}; }
};

// A reference to an asset by name; the scene's asset library owns the asset.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<const T> asset) : asset_(std::move(asset)) {}
  const T* get() const { return asset_.get(); }
  const T* operator->() const { return asset_.get(); }
  explicit operator bool() const { return asset_ != nullptr; }
  const std::shared_ptr<const T>& shared() const { return asset_; }
  friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.asset_ == b.asset_; }

 private:
  std::shared_ptr<const T> asset_;
};

// ---------------------------------------------------------------------------------------------
enum class ValueKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Color,
  Enum,
  ObjectRef,     // Ref<GameObject>
  ComponentRef,  // Ref<T> for a component type T
  Asset,         // AssetRef<T>
  List,          // std::vector<X>
  Record,        // a struct with FL_RECORD
};

struct EnumInfo {
  std::vector<std::pair<std::string, int>> values;
  const char* NameOf(int v) const;
  bool ValueOf(std::string_view name, int& out) const;
};

struct ValueType {
  ValueKind kind;
  std::string cppName;
  const TypeInfo& (*targetType)() = nullptr;  // ComponentRef, Asset, Record
  const ValueType* element = nullptr;         // List
  size_t (*size)(const void*) = nullptr;      // List
  void* (*at)(void*, size_t) = nullptr;       // List
  void (*resize)(void*, size_t) = nullptr;    // List
  // List: empties the list into the spare lists of its element type (spare_lists.h), so that
  // the next copy of a list of that type finds its room.
  void (*keepRoom)(void*) = nullptr;
  const EnumInfo* enumInfo = nullptr;  // Enum (null: plain integers)
  int (*enumGet)(const void*) = nullptr;
  void (*enumSet)(void*, int) = nullptr;
  void (*copy)(const void* src, void* dst) = nullptr;
  // Object refs: read and write the referenced object as a plain pointer (null when gone).
  Object* (*refGet)(const void*) = nullptr;
  void (*refSet)(void*, Object*) = nullptr;
  // Asset refs: read and write through the type-erased shared pointer.
  std::shared_ptr<const Asset> (*assetGet)(const void*) = nullptr;
  void (*assetSet)(void*, std::shared_ptr<const Asset>) = nullptr;
};

struct FieldInfo {
  std::string name;
  const ValueType* type;
  void* (*address)(void* object);  // object: Component* for components, T* for records
};

// Argument of an operation bound in scene data (buttons, animation events, level events).
struct OpArg {
  enum class Kind { None, Bool, Int, Float, String, Object } kind = Kind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Ref<Object> object;
};

struct OpInfo {
  std::string name;
  OpArg::Kind argKind = OpArg::Kind::None;
  const TypeInfo& (*argType)() = nullptr;  // for Object arguments: the component type, or null
  void (*invoke)(Component& self, const OpArg& arg);
};

// Which lifecycle handlers a component type overrides, so the frame only visits those.
enum HandlerBits : uint32_t {
  kHandlesUpdate = 1u << 0,
  kHandlesFixedUpdate = 1u << 1,
  kHandlesLateUpdate = 1u << 2,
  kHandlesTriggerEnter = 1u << 3,
  kHandlesTriggerStay = 1u << 4,
  kHandlesTriggerExit = 1u << 5,
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::vector<FieldInfo> fields;  // base fields first
  std::vector<OpInfo> ops;        // base operations first
  uint32_t handlers = 0;
  Component* (*createComponent)() = nullptr;          // components
  std::shared_ptr<Asset> (*createAsset)() = nullptr;  // assets
  std::string assetKind;                              // assets: the scene section name

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
};

// Registry of component and asset types by name (scene loader, dump, inspector).
namespace registry {
bool AddComponent(const TypeInfo& (*type)());
bool AddAsset(const TypeInfo& (*type)());
const TypeInfo* FindComponent(std::string_view name);
const TypeInfo* FindAssetKind(std::string_view kind);
std::vector<const TypeInfo*> Components();
std::vector<const TypeInfo*> AssetKinds();
}  // namespace registry

// ---------------------------------------------------------------------------------------------
namespace reflect {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
  using Target = T;
};

// Found by argument-dependent lookup for enums declared with FL_ENUM.
template <class E>
concept HasEnumInfo = requires(E* e) {
  FlEnumInfo(e);
};

template <class T>
const ValueType& ValueTypeOf();

template <class T>
const ValueType& MakeValueType() {
  static ValueType v = [] {
    ValueType t{};
    t.cppName = typeid(T).name();
    t.copy = [](const void* s, void* d) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    if constexpr (std::is_same_v<T, bool>)
      t.kind = ValueKind::Bool;
    else if constexpr (std::is_enum_v<T>) {
      t.kind = ValueKind::Enum;
      if constexpr (HasEnumInfo<T>) t.enumInfo = &FlEnumInfo(static_cast<T*>(nullptr));
      t.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
      t.enumSet = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (std::is_same_v<T, int>)
      t.kind = ValueKind::Int;
    else if constexpr (std::is_same_v<T, float>)
      t.kind = ValueKind::Float;
    else if constexpr (std::is_same_v<T, double>)
      t.kind = ValueKind::Double;
    else if constexpr (std::is_same_v<T, std::string>)
      t.kind = ValueKind::String;
    else if constexpr (std::is_same_v<T, Vec2>)
      t.kind = ValueKind::Vec2;
    else if constexpr (std::is_same_v<T, Vec3>)
      t.kind = ValueKind::Vec3;
    else if constexpr (std::is_same_v<T, Vec4>)
      t.kind = ValueKind::Vec4;
    else if constexpr (std::is_same_v<T, Quat>)
      t.kind = ValueKind::Quat;
    else if constexpr (std::is_same_v<T, Color>)
      t.kind = ValueKind::Color;
    else if constexpr (IsRef<T>::value) {
      using Target = typename IsRef<T>::Target;
      if constexpr (std::is_same_v<Target, GameObject>)
        t.kind = ValueKind::ObjectRef;
      else {
        t.kind = ValueKind::ComponentRef;
        t.targetType = &Target::StaticType;
      }
      t.refGet = [](const void* p) -> Object* { return static_cast<const T*>(p)->get(); };
      t.refSet = [](void* p, Object* o) { *static_cast<T*>(p) = T(static_cast<Target*>(o)); };
    } else if constexpr (IsAssetRef<T>::value) {
      using Target = typename IsAssetRef<T>::Target;
      t.kind = ValueKind::Asset;
      t.targetType = &Target::StaticType;
      t.assetGet = [](const void* p) -> std::shared_ptr<const Asset> {
        return static_cast<const T*>(p)->shared();
      };
      t.assetSet = [](void* p, std::shared_ptr<const Asset> a) {
        *static_cast<T*>(p) = T(std::static_pointer_cast<const Target>(std::move(a)));
      };
    } else if constexpr (IsVector<T>::value) {
      using E = typename T::value_type;
      t.kind = ValueKind::List;
      t.element = &ValueTypeOf<E>();
      t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
      t.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
      t.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
      if constexpr (!std::is_same_v<E, bool>) {
        t.copy = [](const void* s, void* d) {
          const T& src = *static_cast<const T*>(s);
          T& dst = *static_cast<T*>(d);
          SpareLists<E>::Reserve(dst, src.size());
          dst = src;
        };
        t.keepRoom = [](void* p) { SpareLists<E>::Keep(std::move(*static_cast<T*>(p))); };
      }
    } else {
      static_assert(
          requires { T::StaticType(); }, "field type is not reflectable");
      t.kind = ValueKind::Record;
      t.targetType = &T::StaticType;
    }
    return t;
  }();
  return v;
}

template <class T>
const ValueType& ValueTypeOf() {
  return MakeValueType<std::remove_cv_t<T>>();
}

template <class M>
struct MemberTraits;
template <class C, class V>
struct MemberTraits<V C::*> {
  using Class = C;
  using Value = V;
};
template <class M>
struct OpTraits;
template <class C>
struct OpTraits<void (C::*)()> {
  using Class = C;
  using Arg = void;
};
template <class C, class A>
struct OpTraits<void (C::*)(A)> {
  using Class = C;
  using Arg = A;
};

// The pointer that field addresses are computed from: Component* for components, Asset* for
// assets, T* for records. Only T needs to be complete here.
template <class T>
void* ToConcrete(void* root) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return static_cast<T*>(static_cast<Component*>(root));
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    return static_cast<T*>(static_cast<Asset*>(root));
  } else {
    return root;
  }
}

template <class T>
class Builder {
 public:
  explicit Builder(TypeInfo& info) : info_(info) {}

  template <auto Member>
  void Field(const char* name) {
    using Value = typename MemberTraits<decltype(Member)>::Value;
    info_.fields.push_back(FieldInfo{name, &ValueTypeOf<Value>(), [](void* root) -> void* {
                                       return &(static_cast<T*>(ToConcrete<T>(root))->*Member);
                                     }});
  }

  template <auto Method>
  void Op(const char* name) {
    using Traits = OpTraits<decltype(Method)>;
    using A = std::remove_cvref_t<typename Traits::Arg>;
    OpInfo op{name};
    if constexpr (std::is_void_v<typename Traits::Arg>) {
      op.invoke = [](Component& c, const OpArg&) { (static_cast<T&>(c).*Method)(); };
    } else if constexpr (std::is_same_v<A, bool>) {
      op.argKind = OpArg::Kind::Bool;
      op.invoke = [](Component& c, const OpArg& a) { (static_cast<T&>(c).*Method)(a.b); };
    } else if constexpr (std::is_same_v<A, int>) {
      op.argKind = OpArg::Kind::Int;
      op.invoke = [](Component& c, const OpArg& a) { (static_cast<T&>(c).*Method)(a.i); };
    } else if constexpr (std::is_same_v<A, float>) {
      op.argKind = OpArg::Kind::Float;
      op.invoke = [](Component& c, const OpArg& a) { (static_cast<T&>(c).*Method)(a.f); };
    } else if constexpr (std::is_same_v<A, std::string>) {
      op.argKind = OpArg::Kind::String;
      op.invoke = [](Component& c, const OpArg& a) { (static_cast<T&>(c).*Method)(a.s); };
    } else if constexpr (std::is_pointer_v<A>) {
      using Target = std::remove_cv_t<std::remove_pointer_t<A>>;
      op.argKind = OpArg::Kind::Object;
      if constexpr (!std::is_same_v<Target, GameObject>) op.argType = &Target::StaticType;
      op.invoke = [](Component& c, const OpArg& a) {
        (static_cast<T&>(c).*Method)(static_cast<A>(a.object.get()));
      };
    } else {
      static_assert(std::is_void_v<A>,
                    "operations take no argument or one bool/int/float/string/pointer");
    }
    info_.ops.push_back(std::move(op));
  }

 private:
  TypeInfo& info_;
};

uint32_t HandlerMaskOf(const TypeInfo* base);

template <class T, class Base>
TypeInfo BuildComponent(const char* name);
template <class T>
TypeInfo BuildRecord(const char* name) {
  TypeInfo info;
  info.name = name;
  Builder<T> b(info);
  T::FlDescribe(b);
  return info;
}

template <class T, class Base>
TypeInfo BuildAsset(const char* name, const char* kind) {
  TypeInfo info;
  info.name = name;
  info.assetKind = kind;
  Builder<T> b(info);
  T::FlDescribe(b);
  info.createAsset = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
  return info;
}

}  // namespace reflect
}  // namespace engine

// ---------------------------------------------------------------------------------------------
#define FL_FIELD_ENTRY(name) fl.template Field<&Self::name>(#name);
#define FL_OP_ENTRY(name) fl.template Op<&Self::name>(#name);
#define FL_FIELDS(...) FL_FOR_EACH(FL_FIELD_ENTRY, __VA_ARGS__)
// A field kept in a private member behind a setter, listed under its public name:
// FL_FIELD_AS(sizeDelta_, sizeDelta).
#define FL_FIELD_AS(member, name) fl.template Field<&Self::member>(#name);
#define FL_OPS(...) FL_FOR_EACH(FL_OP_ENTRY, __VA_ARGS__)

#define FL_IDENTITY(x) x
// The listings are passed as separate macro arguments; FL_FOR_EACH joins them without commas.
#define FL_DESCRIBE_BODY(Type, ...)                        \
  template <class FlBuilder>                               \
  static void FlDescribe([[maybe_unused]] FlBuilder& fl) { \
    using Self [[maybe_unused]] = Type;                    \
    FL_FOR_EACH(FL_IDENTITY, __VA_ARGS__)                  \
  }

// In the class: its base (a component type) and its listings, e.g.
// FL_COMPONENT(Basket, engine::Component, FL_FIELDS(pieces, inTheProcess), FL_OPS())
#define FL_COMPONENT(Type, BaseType, ...)           \
 public:                                            \
  using Super = BaseType;                           \
  using FlOwnType = Type;                           \
  static const ::engine::TypeInfo& StaticType();    \
  const ::engine::TypeInfo& type() const override { \
    return StaticType();                            \
  }                                                 \
  FL_DESCRIBE_BODY(Type, __VA_ARGS__)

// In the type's .cpp file, inside its namespace.
#define FL_REGISTER_COMPONENT(Type)                                  \
  const ::engine::TypeInfo& Type::StaticType() {                     \
    static const ::engine::TypeInfo info =                           \
        ::engine::reflect::BuildComponent<Type, Type::Super>(#Type); \
    return info;                                                     \
  }                                                                  \
  [[maybe_unused]] static const bool flRegistered##Type =            \
      ::engine::registry::AddComponent(&Type::StaticType);

// A plain struct used inside fields (list entries, nested settings). Header only.
#define FL_RECORD(Type, ...)                                                            \
  static const ::engine::TypeInfo& StaticType() {                                       \
    static const ::engine::TypeInfo info = ::engine::reflect::BuildRecord<Type>(#Type); \
    return info;                                                                        \
  }                                                                                     \
  FL_DESCRIBE_BODY(Type, __VA_ARGS__)

// An asset type (derives from engine::Asset); `kind` names its section in scene files.
#define FL_ASSET(Type, kind, ...)                   \
 public:                                            \
  static constexpr const char* kAssetKind = kind;   \
  static const ::engine::TypeInfo& StaticType();    \
  const ::engine::TypeInfo& type() const override { \
    return StaticType();                            \
  }                                                 \
  FL_DESCRIBE_BODY(Type, __VA_ARGS__)

#define FL_REGISTER_ASSET(Type)                                                        \
  const ::engine::TypeInfo& Type::StaticType() {                                       \
    static const ::engine::TypeInfo info =                                             \
        ::engine::reflect::BuildAsset<Type, ::engine::Asset>(#Type, Type::kAssetKind); \
    return info;                                                                       \
  }                                                                                    \
  [[maybe_unused]] static const bool flRegistered##Type =                              \
      ::engine::registry::AddAsset(&Type::StaticType);

// After an enum class, in its namespace: FL_ENUM(ArmState, Idle, Wait, ...) gives names for
// scene files and dumps.
#define FL_ENUM_ENTRY(name) {#name, static_cast<int>(FlEnumType::name)},
#define FL_ENUM(Type, ...)                                                           \
  inline const ::engine::EnumInfo& FlEnumInfo(Type*) {                               \
    using FlEnumType = Type;                                                         \
    static const ::engine::EnumInfo info{{FL_FOR_EACH(FL_ENUM_ENTRY, __VA_ARGS__)}}; \
    return info;                                                                     \
  }
