// Scene file loading: build every object, then resolve references, then validate; any error
// removes what was built and reports one SceneError.
#include "engine/scene/scene_loader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/asset_library.h"
#include "engine/core/folder_tree.h"
#include "engine/core/log.h"
#include "engine/scene/source_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Pointer(const std::string& base, const std::string& key) {
  return base + "/" + key;
}
std::string Pointer(const std::string& base, size_t index) {
  return base + "/" + std::to_string(index);
}

// What an error message says was found. Arrays and objects are named by kind only, so a message
// does not swell to the size of a subtree; numbers fall to the default case and are printed as
// JSON.
std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "\"" + v.get<std::string>() + "\"";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return v.dump();
  }
}

// Where a value was written: the file, and the object that relative paths start from. Inside a
// prefab, "/" is the prefab's root; in a scene file it is the scene root.
struct Context {
  std::string file;
  GameObject* fileRoot = nullptr;  // null: the scene
};

// The folder tree a scene's files must stay in: the scene file's folder, or the folder above it
// when that one holds the prefabs (scenes/fixtures/*.json use ../prefabs). Symbolic links are
// followed, so a link cannot lead out of it either.
fs::path SceneTree(const std::string& scenePath) {
  // The error codes keep the filesystem calls that take one from throwing. For
  // scenes/fixtures/a.json the folder is scenes/fixtures; if scenes/prefabs exists and
  // scenes/fixtures/prefabs does not, the tree becomes scenes, otherwise it stays scenes/fixtures.
  // It climbs one level at most.
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(fs::absolute(scenePath, ec), ec).parent_path();
  if (fs::is_directory(folder.parent_path() / "prefabs", ec) &&
      !fs::is_directory(folder / "prefabs", ec))
    folder = folder.parent_path();
  return folder;
}

// A JSON parser's message without the text it last read: a file given as a prefab may be
// anything, and an error must not show its contents.
std::string WithoutQuotedText(std::string message) {
  // For "syntax error; last read: 'abc'; expected '}'" the cut runs from the first "; last read"
  // through the quote that closes abc, leaving "syntax error; expected '}'". Searching for the end
  // from the back matters because the quoted text may itself contain "'; expected ". Without an
  // expected part, everything from "; last read" on goes.
  const size_t from = message.find("; last read: '");
  if (from == std::string::npos) return message;
  const size_t expected = message.rfind("'; expected ");
  message.erase(from, expected != std::string::npos && expected > from ? expected + 1 - from
                                                                       : std::string::npos);
  return message;
}

// A reference given as a path, kept until every object exists. The address points straight into a
// component's field, or into a list or record inside it, so that storage must not move before
// ResolveReferences writes to it. ctx is a copy because the context it came from may be gone by
// then.
struct PendingRef {
  Context ctx;
  // The object whose component holds the reference; paths without a leading slash start here.
  GameObject* base;
  const ValueType* type;
  void* address;
  std::string path;  // the reference text
  std::string jsonPath;
  // Together with fieldIndex this names the top-level field the reference sits in, however deep in
  // lists or records, so that DropPending can find it.
  Component* owner;
  size_t fieldIndex;
};

// Where a component was first written, so that a failure found after building can still point into
// the right file.
struct Origin {
  std::string file;
  std::string jsonPath;
};

// The whole number in `v` when it fits an int (JSON integers may be signed or unsigned 64-bit).
std::optional<int> IntOf(const Json& v) {
  // Unsigned values are compared before any cast to signed: 18446744073709551615 read as int64_t
  // would come out as -1 and pass the range check below. A number written with a fraction, even
  // 2.0, is not an integer to the parser and gives nullopt.
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(n);
  }
  if (!v.is_number_integer()) return std::nullopt;
  const auto n = v.get<int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(n);
}

// The deepest nesting of arrays and objects in JSON text, found before parsing: nothing deeper
// than `limit` reaches the parser, whose values and the loader's walk over them recurse. Returns
// the line where the nesting first passes the limit, or 0.
int LineBeyondDepth(const std::string& text, int limit) {
  // A scan by character that knows just enough JSON to skip strings: the brackets in "[[[" do not
  // count, and an escaped quote does not end a string. Lines count from 1, so a returned line
  // can't be mistaken for the 0 that means no excess. Unbalanced brackets are left for the parser
  // to refuse.
  int depth = 0, line = 1;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (c == '\n') ++line;
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

// An object whose keys are those of `v` but the named ones, copied one level deep only (copying
// `children` or `components` as well would copy the whole subtree).
Json Without(const Json& v, std::initializer_list<const char*> dropped) {
  // A shallow pass over the keys; the values kept are still copied whole, which is cheap for
  // names, flags and vectors.
  Json out = Json::object();
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool drop = false;
    for (const char* d : dropped) drop = drop || it.key() == d;
    if (!drop) out[it.key()] = it.value();
  }
  return out;
}

// Holds the state of one load and is used for a single Run. ReadFile supplies parsed documents;
// BuildObject, BuildChildren and BuildPrefabInstance call each other to walk the object tree, and
// ReadValue writes JSON into reflected fields. Two lists carry work past the building phase:
// pending_ for references given as paths, and componentOrigins_ for validation. Errors leave by
// exception from any depth, so nothing here undoes its work; LoadSceneFile has the engine abort
// the build.
class Loader {
 public:
  // tree_ is computed from the scenePath_ member, since the argument has been moved from by then;
  // members are initialised in the order of their declaration, so scenePath_ must stay declared
  // before tree_.
  Loader(Engine& e, std::string scenePath)
      : engine_(e),
        assets_(e.Get<AssetLibrary>()),
        scenePath_(std::move(scenePath)),
        tree_(SceneTree(scenePath_)) {
    // The library is given the same folder tree before the first asset is created or loaded.
    assets_.SetFolderTree(tree_.string());
  }

  void Run() {
    const Json& doc = ReadFile(scenePath_);
    Context ctx{scenePath_, nullptr};
    RequireObject(doc, ctx, "", "a scene object with \"objects\"");
    CheckKeys(doc, ctx, "", {"include", "assets", "objects", "settings"});
    // Assets come before objects because component fields look assets up by name at once; only
    // object references are deferred.
    LoadAssets(scenePath_, doc);
    if (doc.contains("settings")) ApplySettings(doc["settings"], ctx);
    // value() returns a copy, which this reference keeps alive for the rest of Run. A scene
    // without "objects" is valid and builds nothing.
    const Json& objects = doc.value("objects", Json::array());
    if (!objects.is_array()) Fail(ctx, "/objects", "expected an array of objects");
    for (size_t i = 0; i < objects.size(); ++i)
      BuildObject(objects[i], nullptr, ctx, Pointer("/objects", i), false, false);
    // Validation runs on finished components, so references must be filled in first.
    ResolveReferences();
    Validate();
  }

 private:
  [[noreturn]] void Fail(const Context& ctx, const std::string& jsonPath, const std::string& what) {
    throw SceneError(ctx.file, jsonPath, what);
  }

  void RequireObject(const Json& v, const Context& ctx, const std::string& path, const char* what) {
    if (!v.is_object()) Fail(ctx, path, std::string("expected ") + what + ", got " + Describe(v));
  }

  // Misspelt keys are errors rather than being ignored, and the message lists the keys that are
  // allowed at this place.
  void CheckKeys(const Json& v, const Context& ctx, const std::string& path,
                 std::initializer_list<const char*> allowed) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || it.key() == a;
      if (!ok) {
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
        Fail(ctx, Pointer(path, it.key()),
             "unknown key \"" + it.key() + "\" (expected one of: " + list + ")");
      }
    }
  }

  // --- files -------------------------------------------------------------------------------
  std::string ResolveFile(const Context& ctx, const std::string& jsonPath,
                          const std::string& relative) {
    if (relative.empty() || fs::path(relative).is_absolute())
      Fail(ctx, jsonPath,
           "expected a file path relative to " + ctx.file + ", got \"" + relative + "\"");
    // Relative paths start from the folder of the file that wrote them, not from the scene's.
    // Normalising makes the text usable as a key: from scenes/a.json, "../prefabs/x.json" and
    // "../prefabs/./x.json" both become prefabs/x.json, so the file is parsed once and the check
    // for prefabs that contain themselves can compare strings.
    std::string file = (fs::path(ctx.file).parent_path() / relative).lexically_normal().string();
    if (!InsideFolderTree(file, tree_))
      Fail(ctx, jsonPath,
           "the path \"" + relative + "\" leads outside the scene's folder " + tree_.string());
    return file;
  }

  // Each path is read and parsed once per load. The returned reference stays valid until the
  // loader goes away, even while further files are added, and a file that fails to parse leaves no
  // entry.
  const Json& ReadFile(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    SourceFile source = ReadSourceFile(path, kMaxSceneFileBytes);
    if (!source.ok) throw SceneError(path, "", "cannot use the file: " + source.error);
    // Must come before the parse below, as it is what bounds the recursion over the parsed values.
    if (int line = LineBeyondDepth(source.text, kMaxJsonDepth))
      throw SceneError(path, "",
                       Str("arrays and objects nested deeper than ", kMaxJsonDepth,
                           " levels (line ", line, ")"));
    try {
      return files_.emplace(path, Json::parse(source.text)).first->second;
    } catch (const Json::exception& e) {
      // parse_error, and out_of_range for a number beyond a double ("1e400").
      throw SceneError(path, "", "not valid JSON: " + WithoutQuotedText(e.what()));
    }
  }

  // --- assets ------------------------------------------------------------------------------
  void LoadAssets(const std::string& file, const Json& doc) {
    // Marked as done before its includes are followed, so files that include each other come to an
    // end. It also keeps a prefab used many times from registering its assets again, which would
    // fail below as a duplicate name.
    if (!assetFilesDone_.insert(file).second) return;
    Context ctx{file, nullptr};
    if (doc.contains("include")) {
      const Json& inc = doc["include"];
      if (!inc.is_array()) Fail(ctx, "/include", "expected an array of file paths");
      for (size_t i = 0; i < inc.size(); ++i) {
        if (!inc[i].is_string())
          Fail(ctx, Pointer("/include", i), "expected a file path, got " + Describe(inc[i]));
        std::string path = ResolveFile(ctx, Pointer("/include", i), inc[i].get<std::string>());
        const Json& included = ReadFile(path);
        RequireObject(included, Context{path}, "", "an object with \"assets\"");
        // An included file may bring only assets and further includes; "objects" or "settings" in
        // it is an error.
        CheckKeys(included, Context{path}, "", {"include", "assets"});
        // Includes are loaded completely before this file's own assets, which can therefore refer
        // to them by name.
        LoadAssets(path, included);
      }
    }
    if (!doc.contains("assets")) return;
    const Json& sections = doc["assets"];
    RequireObject(sections, ctx, "/assets", "an object of asset kinds");
    // Create every asset of the file first, so that assets may refer to each other by name.
    std::vector<std::tuple<std::shared_ptr<Asset>, const Json*, std::string>> created;
    for (auto it = sections.begin(); it != sections.end(); ++it) {
      std::string sectionPath = Pointer("/assets", it.key());
      const TypeInfo* type = registry::FindAssetKind(it.key());
      if (!type) {
        std::string kinds;
        for (const TypeInfo* t : registry::AssetKinds())
          kinds += (kinds.empty() ? "" : ", ") + t->assetKind;
        Fail(ctx, sectionPath, "unknown asset kind \"" + it.key() + "\" (known: " + kinds + ")");
      }
      if (!it.value().is_array()) Fail(ctx, sectionPath, "expected an array of assets");
      for (size_t i = 0; i < it.value().size(); ++i) {
        const Json& entry = it.value()[i];
        std::string entryPath = Pointer(sectionPath, i);
        RequireObject(entry, ctx, entryPath, "an asset object with a \"name\"");
        if (!entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty())
          Fail(ctx, Pointer(entryPath, "name"), "expected the asset's name as a non-empty string");
        auto asset = type->createAsset();
        asset->name = entry["name"].get<std::string>();
        // Names are unique per asset kind across all the files loaded, not just within one; the
        // message says where the first one came from.
        if (!assets_.Add(type->assetKind, asset, file))
          Fail(ctx, Pointer(entryPath, "name"),
               "a " + type->assetKind + " asset named \"" + asset->name +
                   "\" is already defined in " + assets_.SourceOf(type->assetKind, asset->name));
        created.emplace_back(asset, &entry, entryPath);
      }
    }
    // The second pass fills in the fields. An asset found by name here may come later in the list
    // and still have its default values: the reference is good, its contents are not yet complete.
    for (auto& [asset, entry, entryPath] : created) {
      const TypeInfo& type = asset->type();
      for (auto f = entry->begin(); f != entry->end(); ++f) {
        if (f.key() == "name") continue;
        const FieldInfo* field = type.FindField(f.key());
        if (!field) Fail(ctx, Pointer(entryPath, f.key()), UnknownField(type, f.key()));
        // The null base marks a value outside any object: ReadReference refuses object paths for
        // it. With no owner either, nothing from an asset ever enters pending_.
        ReadValue(*field->type, field->address(static_cast<Asset*>(asset.get())), f.value(), ctx,
                  nullptr, Pointer(entryPath, f.key()), nullptr, 0);
      }
      // Called once all the fields given in the file are set; a non-empty answer is the problem to
      // report.
      std::string problem = asset->OnLoaded();
      if (!problem.empty()) Fail(ctx, entryPath, problem);
    }
  }

  static std::string UnknownField(const TypeInfo& type, const std::string& name) {
    std::string list;
    for (const FieldInfo& f : type.fields) list += (list.empty() ? "" : ", ") + f.name;
    return "unknown field \"" + name + "\" of " + type.name +
           (list.empty() ? " (it has no fields)" : " (fields: " + list + ")");
  }

  // Either key may be missing, and the engine's current value then stays. The check at the end
  // uses both values, so setting only one of them can still fail.
  void ApplySettings(const Json& s, const Context& ctx) {
    RequireObject(s, ctx, "/settings", "an object");
    CheckKeys(s, ctx, "/settings", {"targetFrameRate", "fixedDeltaTime"});
    Time& t = engine_.time();
    if (s.contains("targetFrameRate")) {
      // IntOf gives nothing for strings, fractions and numbers too large for an int, so one test
      // covers type and range.
      const std::optional<int> rate = IntOf(s["targetFrameRate"]);
      if (!rate || *rate < 1 || *rate > 1000)
        Fail(ctx, "/settings/targetFrameRate",
             "expected a whole number of frames per second (1..1000), got " +
                 Describe(s["targetFrameRate"]));
      t.targetFrameRate = *rate;
    }
    if (s.contains("fixedDeltaTime")) {
      const Json& v = s["fixedDeltaTime"];
      if (!v.is_number() || v.get<double>() < kMinFixedDeltaTime || v.get<double>() > 1)
        Fail(ctx, "/settings/fixedDeltaTime",
             Str("expected seconds per physics step (", kMinFixedDeltaTime, " <= s <= 1), got ",
                 Describe(v)));
      t.fixedDeltaTime = v.get<float>();
    }
    // A frame at the target rate must fit in the steps one frame may run.
    const double stepsPerFrame = 1.0 / (double(t.targetFrameRate) * double(t.fixedDeltaTime));
    // At 50 frames a second and a step of 0.005 s, 1 / (50 * 0.005) gives 4 steps a frame. The
    // step is a float, so the quotient can land slightly above a whole number; the epsilon keeps
    // an exact fit from being refused, and from being reported as one step more.
    if (stepsPerFrame > kMaxFixedStepsPerFrame + kTimeEpsilon)
      Fail(ctx, "/settings/fixedDeltaTime",
           Str("a physics step of ", t.fixedDeltaTime, " s at ", t.targetFrameRate,
               " frames a second takes ", std::ceil(stepsPerFrame - kTimeEpsilon),
               " steps a frame; at most ", kMaxFixedStepsPerFrame, " run in one frame"));
  }

  // --- objects -----------------------------------------------------------------------------
  GameObject& BuildObject(const Json& v, Transform* parent, Context ctx, const std::string& path,
                          bool isFileRoot, bool asTemplate) {
    RequireObject(v, ctx, path, "an object");
    // Objects, prefab instances and prefab roots on the way here, so that no file can run the
    // loader (or the engine's walks over the tree) out of stack.
    struct Nesting {
      int& depth;
      // Binds to the loader's counter after raising it, and the destructor lowers it on every way
      // out, including an exception. A prefab instance uses two levels, one for itself and one for
      // the prefab's root.
      explicit Nesting(int& d) : depth(++d) {}
      ~Nesting() { --depth; }
    } nesting(depth_);
    if (depth_ > kMaxObjectDepth)
      Fail(ctx, path,
           Str("objects nested deeper than ", kMaxObjectDepth,
               " levels (children and prefab roots)"));
    // Leaves before the object is counted: the instance creates no object of its own, and the
    // prefab's root is counted when BuildObject runs for it.
    if (v.contains("prefab")) return BuildPrefabInstance(v, parent, ctx, path, asTemplate);
    // Prefabs multiply: a prefab of ten instances of a prefab of ten ... is small on disk.
    if (++objectCount_ > kMaxObjectsPerLoad)
      Fail(ctx, path, Str("more than ", kMaxObjectsPerLoad, " objects in one scene load"));
    CheckKeys(v, ctx, path,
              {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
    // The engine wants a name at creation, so it is read here as well as in ApplyObjectKeys. A
    // slash is refused because it separates names in object paths.
    std::string name = "GameObject";
    if (v.contains("name")) {
      if (!v["name"].is_string() || v["name"].get<std::string>().empty() ||
          v["name"].get<std::string>().find('/') != std::string::npos)
        Fail(ctx, Pointer(path, "name"), "expected a non-empty name without '/'");
      name = v["name"].get<std::string>();
    }
    GameObject& object =
        asTemplate ? engine_.CreateTemplate(name) : engine_.CreateObject(name, parent);
    // ctx was passed by value, so the new root is seen by this object's components and children
    // while the caller's context stays as it was.
    if (isFileRoot) ctx.fileRoot = &object;
    ApplyObjectKeys(object, v, ctx, path);
    if (v.contains("children"))
      BuildChildren(v["children"], object, ctx, Pointer(path, "children"));
    return object;
  }

  void BuildChildren(const Json& children, GameObject& parent, const Context& ctx,
                     const std::string& path) {
    if (!children.is_array()) Fail(ctx, path, "expected an array of objects");
    for (size_t i = 0; i < children.size(); ++i)
      BuildObject(children[i], &parent.transform(), ctx, Pointer(path, i), false, false);
  }

  // Name, tag, active flag, transform and components: the keys shared by objects and overrides.
  void ApplyObjectKeys(GameObject& object, const Json& v, const Context& ctx,
                       const std::string& path) {
    // Keys that are absent leave the object as it is, which is what lets the same code build a new
    // object and override one made from a prefab.
    if (v.contains("name")) {
      if (!v["name"].is_string() || v["name"].get<std::string>().empty())
        Fail(ctx, Pointer(path, "name"), "expected a non-empty name");
      object.name = v["name"].get<std::string>();
    }
    if (v.contains("tag")) {
      if (!v["tag"].is_string())
        Fail(ctx, Pointer(path, "tag"), "expected a tag string, got " + Describe(v["tag"]));
      object.tag = v["tag"].get<std::string>();
    }
    if (v.contains("active")) {
      if (!v["active"].is_boolean())
        Fail(ctx, Pointer(path, "active"), "expected true or false, got " + Describe(v["active"]));
      object.SetActive(v["active"].get<bool>());
    }
    Transform& t = object.transform();
    if (v.contains("position"))
      t.SetLocalPosition(ReadVec3(v["position"], ctx, Pointer(path, "position")));
    if (v.contains("rotation"))
      t.SetLocalEulerAngles(ReadVec3(v["rotation"], ctx, Pointer(path, "rotation")));
    if (v.contains("scale")) {
      const Json& s = v["scale"];
      // A single number scales all three axes: 2 means (2, 2, 2).
      t.SetLocalScale(s.is_number() ? Vec3(ReadFloat(s, ctx, Pointer(path, "scale")))
                                    : ReadVec3(s, ctx, Pointer(path, "scale")));
    }
    // Reached only for newly built objects, hence no merging: two entries of one type make two
    // components. Callers that apply overrides strip this key and call ApplyComponents themselves.
    if (v.contains("components"))
      ApplyComponents(object, v["components"], ctx, Pointer(path, "components"), false);
  }

  Vec3 ReadVec3(const Json& v, const Context& ctx, const std::string& path) {
    Vec3 out;
    ReadFloats(v, 3, &out.x, ctx, path);
    return out;
  }

  void ReadFloats(const Json& v, int n, float* out, const Context& ctx, const std::string& path) {
    // The length must match exactly; missing numbers are not filled in.
    if (!v.is_array() || static_cast<int>(v.size()) != n)
      Fail(ctx, path, "expected an array of " + std::to_string(n) + " numbers, got " + Describe(v));
    for (int i = 0; i < n; ++i) out[i] = ReadFloat(v[i], ctx, Pointer(path, i));
  }

  // Fields are 32-bit floats: a number beyond their range would turn into an infinity.
  float ReadFloat(const Json& v, const Context& ctx, const std::string& path) {
    if (!v.is_number()) Fail(ctx, path, "expected a number, got " + Describe(v));
    const double d = v.get<double>();
    // Written as a negated comparison so that a NaN would fail as well. 1e39 is a fine double but
    // is refused here.
    if (!(std::abs(d) <= std::numeric_limits<float>::max()))
      Fail(ctx, path, "expected a number within +-3.4e38 (a 32-bit float), got " + v.dump());
    return static_cast<float>(d);
  }

  // With `merge`, an entry sets fields of the object's first component of that type (a prefab
  // override) and adds the component only when the object has none.
  void ApplyComponents(GameObject& object, const Json& list, const Context& ctx,
                       const std::string& path, bool merge) {
    if (!list.is_array()) Fail(ctx, path, "expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& entry = list[i];
      std::string entryPath = Pointer(path, i);
      RequireObject(entry, ctx, entryPath, "a component object with a \"type\"");
      if (!entry.contains("type") || !entry["type"].is_string())
        Fail(ctx, Pointer(entryPath, "type"), "expected the component's type name");
      std::string typeName = entry["type"].get<std::string>();
      if (typeName == "Transform")
        Fail(ctx, Pointer(entryPath, "type"),
             "the transform is set by the object's position, rotation and scale");
      const TypeInfo* type = registry::FindComponent(typeName);
      if (!type)
        Fail(ctx, Pointer(entryPath, "type"), "unknown component type \"" + typeName + "\"");
      Component* c = nullptr;
      // Matches the exact type, not a base type. Since the first match is taken, a second entry of
      // the same type in an override list changes the same component again.
      if (merge)
        for (Component* existing : object.components())
          if (&existing->type() == type) {
            c = existing;
            break;
          }
      if (!c) {
        c = &object.AddComponent(*type);
        // Recorded only when the component is created, so a validation error names the place that
        // added it even if an override changed it later.
        componentOrigins_.emplace_back(c, Origin{ctx.file, entryPath});
      }
      ApplyFields(*c, entry, ctx, entryPath);
    }
  }

  void ApplyFields(Component& c, const Json& entry, const Context& ctx, const std::string& path) {
    const TypeInfo& type = c.type();
    // nlohmann::json keeps its keys sorted, so fields are set in name order, not in the order of
    // the file, and "enabled" takes its turn among them.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (it.key() == "type") continue;
      std::string fieldPath = Pointer(path, it.key());
      if (it.key() == "enabled") {
        if (!it.value().is_boolean())
          Fail(ctx, fieldPath, "expected true or false, got " + Describe(it.value()));
        c.SetEnabled(it.value().get<bool>());
        continue;
      }
      // Only fields the type declares are accepted, so a typing error is reported with the list of
      // known fields instead of being lost.
      const FieldInfo* field = type.FindField(it.key());
      if (!field) Fail(ctx, fieldPath, UnknownField(type, it.key()));
      // The position within type.fields, which relies on FindField returning a pointer into that
      // same array.
      size_t index = static_cast<size_t>(field - type.fields.data());
      DropPending(&c, index);  // an override replaces what the prefab wrote
      ReadValue(*field->type, field->address(&c), it.value(), ctx, &c.gameObject(), fieldPath, &c,
                index);
    }
  }

  // Removes every waiting reference in the field, including those from list elements and nested
  // records, which carry the same owner and index. If they stayed, ResolveReferences would
  // overwrite the new value, or write through an address inside a list that has since been
  // resized.
  void DropPending(Component* owner, size_t fieldIndex) {
    std::erase_if(pending_, [&](const PendingRef& p) {
      return p.owner == owner && p.fieldIndex == fieldIndex;
    });
  }

  GameObject& BuildPrefabInstance(const Json& v, Transform* parent, const Context& ctx,
                                  const std::string& path, bool asTemplate) {
    CheckKeys(v, ctx, path,
              {"prefab", "name", "tag", "active", "position", "rotation", "scale", "components",
               "overrides", "children"});
    if (!v["prefab"].is_string()) Fail(ctx, Pointer(path, "prefab"), "expected a prefab file path");
    std::string file = ResolveFile(ctx, Pointer(path, "prefab"), v["prefab"].get<std::string>());
    // The stack holds the prefabs being built right now, so A inside B inside A is caught at the
    // second A, while two instances of A side by side are fine because the first is popped before
    // the second starts.
    if (std::find(prefabStack_.begin(), prefabStack_.end(), file) != prefabStack_.end())
      Fail(ctx, Pointer(path, "prefab"), "prefab " + file + " contains itself");
    const Json& doc = ReadFile(file);
    Context prefabCtx{file, nullptr};
    RequireObject(doc, prefabCtx, "", "a prefab object with a \"root\"");
    CheckKeys(doc, prefabCtx, "", {"include", "assets", "root"});
    // The prefab's assets must be registered before its objects are built, as their fields look
    // them up.
    LoadAssets(file, doc);
    if (!doc.contains("root")) Fail(prefabCtx, "", "expected a \"root\" object");
    prefabStack_.push_back(file);
    // Built in the prefab's own context, so its relative file paths and error locations refer to
    // the prefab file. The popped entry below is skipped if this throws, which does no harm
    // because the loader is then discarded.
    GameObject& root = BuildObject(doc["root"], parent, prefabCtx, "/root", true, asTemplate);
    prefabStack_.pop_back();

    // Overrides are written in the instance's file, so their references start there.
    ApplyObjectKeys(root, Without(v, {"prefab", "overrides", "children", "components"}), ctx, path);
    // The order decides who wins: the prefab's own values first, then the instance's keys and
    // components on the root, then overrides by path. The instance's extra children come last, so
    // override paths are looked up before those children exist.
    if (v.contains("components"))
      ApplyComponents(root, v["components"], ctx, Pointer(path, "components"), true);
    if (v.contains("overrides"))
      ApplyOverrides(root, v["overrides"], ctx, Pointer(path, "overrides"));
    if (v.contains("children")) BuildChildren(v["children"], root, ctx, Pointer(path, "children"));
    return root;
  }

  void ApplyOverrides(GameObject& root, const Json& overrides, const Context& ctx,
                      const std::string& path) {
    RequireObject(overrides, ctx, path, "an object of relative paths");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      std::string entryPath = Pointer(path, it.key());
      // Paths are relative to the instance's root object, and a path that finds nothing is an
      // error, so an override cannot silently go stale when the prefab changes.
      Transform* target = root.transform().Find(it.key());
      if (!target)
        Fail(ctx, entryPath,
             "no object \"" + it.key() + "\" inside the prefab instance " + root.name);
      RequireObject(it.value(), ctx, entryPath, "an object");
      CheckKeys(it.value(), ctx, entryPath,
                {"name", "tag", "active", "position", "rotation", "scale", "components"});
      // Components are held back here because ApplyObjectKeys would add new ones; the call below
      // merges them into those the prefab made.
      ApplyObjectKeys(target->gameObject(), Without(it.value(), {"components"}), ctx, entryPath);
      if (it.value().contains("components"))
        ApplyComponents(target->gameObject(), it.value()["components"], ctx,
                        Pointer(entryPath, "components"), true);
    }
  }

  // One template per prefab file, shared by all references to it. It enters the map only when
  // finished: a prefab whose own component refers to it as a template comes back here while the
  // file is still on prefabStack_, and is reported as containing itself.
  GameObject& LoadTemplate(const Context& ctx, const std::string& jsonPath,
                           const std::string& relative) {
    std::string file = ResolveFile(ctx, jsonPath, relative);
    auto it = templates_.find(file);
    if (it != templates_.end()) return *it->second;
    // A made-up instance with no overrides, so templates take the same path as instances. Its
    // context is the prefab file itself, so the bare file name resolves back to the same file.
    Json instance = {{"prefab", fs::path(file).filename().string()}};
    Context at{file, nullptr};
    GameObject& t = BuildPrefabInstance(instance, nullptr, at, jsonPath, true);
    templates_.emplace(file, &t);
    return t;
  }

  // --- values ------------------------------------------------------------------------------
  void ReadValue(const ValueType& t, void* addr, const Json& v, const Context& ctx,
                 GameObject* base, const std::string& path, Component* owner, size_t fieldIndex) {
    // Checks the JSON type before each get, which would otherwise throw a library exception
    // without the file and path.
    auto expect = [&](bool ok, const char* what) {
      if (!ok) Fail(ctx, path, std::string("expected ") + what + ", got " + Describe(v));
    };
    switch (t.kind) {
      case ValueKind::Bool:
        expect(v.is_boolean(), "true or false");
        *static_cast<bool*>(addr) = v.get<bool>();
        break;
      case ValueKind::Int: {
        expect(v.is_number_integer(), "a whole number");
        // The test above accepts 64-bit integers too, so 3000000000 gets past it and is refused
        // here with its own message.
        const std::optional<int> n = IntOf(v);
        if (!n)
          Fail(ctx, path,
               "expected a 32-bit whole number (-2147483648..2147483647), got " + v.dump());
        *static_cast<int*>(addr) = *n;
        break;
      }
      case ValueKind::Float:
        *static_cast<float*>(addr) = ReadFloat(v, ctx, path);
        break;
      case ValueKind::Double:
        expect(v.is_number(), "a number");
        *static_cast<double*>(addr) = v.get<double>();
        break;
      case ValueKind::String:
        expect(v.is_string(), "a string");
        *static_cast<std::string*>(addr) = v.get<std::string>();
        break;
      case ValueKind::Vec2:
        ReadFloats(v, 2, &static_cast<Vec2*>(addr)->x, ctx, path);
        break;
      case ValueKind::Vec3:
        ReadFloats(v, 3, &static_cast<Vec3*>(addr)->x, ctx, path);
        break;
      case ValueKind::Vec4:
        ReadFloats(v, 4, &static_cast<Vec4*>(addr)->x, ctx, path);
        break;
      case ValueKind::Quat:
        *static_cast<Quat*>(addr) = Euler(ReadVec3(v, ctx, path));
        break;
      case ValueKind::Color:
        *static_cast<Color*>(addr) = ReadColor(v, ctx, path);
        break;
      case ValueKind::Enum:
        ReadEnum(t, addr, v, ctx, path);
        break;
      case ValueKind::ObjectRef:
      case ValueKind::ComponentRef:
        ReadReference(t, addr, v, ctx, base, path, owner, fieldIndex);
        break;
      case ValueKind::Asset: {
        if (v.is_null()) {
          // An explicit null clears the field, which lets an override remove an asset the prefab
          // set.
          t.assetSet(addr, nullptr);
          break;
        }
        expect(v.is_string(), "an asset name");
        const TypeInfo& assetType = t.targetType();
        auto asset = assets_.Find(assetType.assetKind, v.get<std::string>());
        if (!asset) Fail(ctx, path, "no " + assetType.assetKind + " asset named " + Describe(v));
        t.assetSet(addr, asset);
        break;
      }
      case ValueKind::List:
        expect(v.is_array(), "an array");
        // Emptied first so that every element starts afresh: a record in an override's list does
        // not keep unmentioned fields from the element the prefab had at that place.
        t.resize(addr, 0);
        t.resize(addr, v.size());
        // The list has its final size before any element is read, because a pending reference may
        // keep an element's address. Elements pass on the owner and index of the whole field.
        for (size_t i = 0; i < v.size(); ++i)
          ReadValue(*t.element, t.at(addr, i), v[i], ctx, base, Pointer(path, i), owner,
                    fieldIndex);
        break;
      case ValueKind::Record: {
        expect(v.is_object(), "an object");
        const TypeInfo& record = t.targetType();
        // Only the fields named in the JSON are written; the others keep the value they had.
        for (auto it = v.begin(); it != v.end(); ++it) {
          const FieldInfo* f = record.FindField(it.key());
          if (!f) Fail(ctx, Pointer(path, it.key()), UnknownField(record, it.key()));
          ReadValue(*f->type, f->address(addr), it.value(), ctx, base, Pointer(path, it.key()),
                    owner, fieldIndex);
        }
        break;
      }
    }
  }

  Color ReadColor(const Json& v, const Context& ctx, const std::string& path) {
    Color c;
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      // The digit check makes the stoi calls below succeed, and the size is tested before s[0] is
      // read.
      bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (!ok)
        Fail(ctx, path, "expected a colour as \"#rrggbb\" or \"#rrggbbaa\", got " + Describe(v));
      auto byte = [&](size_t at) {
        return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
      };
      // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502, 0 and, with no fourth pair, alpha 1.
      c = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
      return c;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
      Fail(ctx, path,
           "expected a colour as [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + Describe(v));
    // Alpha stays 1 when only three numbers are given. Unlike the hex form, these are limited only
    // to the range of a float, not to 0..1.
    float rgba[4] = {1, 1, 1, 1};
    ReadFloats(v, static_cast<int>(v.size()), rgba, ctx, path);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  void ReadEnum(const ValueType& t, void* addr, const Json& v, const Context& ctx,
                const std::string& path) {
    int value = 0;
    // Names are tried first, then numbers. A number must belong to a named value when the enum's
    // names are known; without enumInfo a whole number that fits an int is accepted and a string
    // is not.
    if (v.is_string() && t.enumInfo && t.enumInfo->ValueOf(v.get<std::string>(), value)) {
      t.enumSet(addr, value);
      return;
    }
    if (const std::optional<int> n = IntOf(v); n && (!t.enumInfo || t.enumInfo->NameOf(*n))) {
      t.enumSet(addr, *n);
      return;
    }
    std::string names;
    if (t.enumInfo)
      for (const auto& [n, _] : t.enumInfo->values) names += (names.empty() ? "" : ", ") + n;
    Fail(ctx, path,
         "expected one of: " + (names.empty() ? std::string("a whole number") : names) + "; got " +
             Describe(v));
  }

  void ReadReference(const ValueType& t, void* addr, const Json& v, const Context& ctx,
                     GameObject* base, const std::string& path, Component* owner,
                     size_t fieldIndex) {
    if (v.is_null()) {
      t.refSet(addr, nullptr);
      return;
    }
    // Needs no waiting: the template is built, or found in the cache, right here. The object must
    // hold this one key, so overrides cannot be given in a reference.
    if (v.is_object() && v.contains("prefab") && v.size() == 1 && v["prefab"].is_string()) {
      GameObject& tmpl = LoadTemplate(ctx, Pointer(path, "prefab"), v["prefab"].get<std::string>());
      t.refSet(addr, PickTarget(t, tmpl, ctx, path));
      return;
    }
    if (!v.is_string() || v.get<std::string>().empty())
      Fail(ctx, path,
           "expected a reference: an object path (\"/A/B\", \"./Child\", \"../Sibling\"), "
           "{\"prefab\": file} or null; got " +
               Describe(v));
    // Null and prefab references have been handled above, so assets may still use those.
    if (!base) Fail(ctx, path, "object references are not allowed here");
    // t belongs to the registered field types, not to this call, so its address can be kept.
    pending_.push_back(
        PendingRef{ctx, base, &t, addr, v.get<std::string>(), path, owner, fieldIndex});
  }

  Object* PickTarget(const ValueType& t, GameObject& object, const Context& ctx,
                     const std::string& path) {
    if (t.kind == ValueKind::ObjectRef) return &object;
    const TypeInfo& want = t.targetType();
    // Looks only at the object itself, not at its children, and takes the first component whose
    // type is the wanted one or derives from it.
    for (Component* c : object.components())
      if (c->type().IsA(want)) return c;
    Fail(ctx, path, "object " + object.path() + " has no " + want.name + " component");
  }

  // Inside a prefab with its root known, "/Arm/Hand" becomes a search for "Arm/Hand" from that
  // root, and "/" alone is the root; in a scene the engine looks up the full path. Anything else,
  // such as "../Sibling", starts from the object that holds the reference. Null means not found.
  // ReadReference refuses empty text, so ref[0] exists.
  GameObject* Resolve(const PendingRef& p) {
    const std::string& ref = p.path;
    if (ref[0] == '/') {
      if (p.ctx.fileRoot) {
        if (ref == "/") return p.ctx.fileRoot;
        Transform* t = p.ctx.fileRoot->transform().Find(ref.substr(1));
        return t ? &t->gameObject() : nullptr;
      }
      return engine_.FindObject(ref);
    }
    Transform* t = p.base->transform().Find(ref);
    return t ? &t->gameObject() : nullptr;
  }

  void ResolveReferences() {
    // Runs after all overrides, so paths are looked up with the objects' final names and children.
    for (const PendingRef& p : pending_) {
      GameObject* target = Resolve(p);
      if (!target)
        Fail(p.ctx, p.jsonPath,
             "the reference \"" + p.path + "\" leads nowhere (from " + p.base->path() +
                 (p.ctx.fileRoot ? ", inside prefab " + p.ctx.fileRoot->name : std::string()) +
                 ")");
      p.type->refSet(p.address, PickTarget(*p.type, *target, p.ctx, p.jsonPath));
    }
    pending_.clear();
  }

  void Validate() {
    // Goes through components in the order they were created, those of templates included, and
    // stops at the first problem.
    for (const auto& [c, origin] : componentOrigins_) {
      std::string problem = c->Validate();
      if (!problem.empty())
        throw SceneError(origin.file, origin.jsonPath,
                         c->type().name + " on " + c->gameObject().path() + ": " + problem);
    }
  }

  Engine& engine_;
  AssetLibrary& assets_;
  std::string scenePath_;
  fs::path tree_;  // every file the scene reads lies inside
  // A map because its values never move: references and pointers into these documents are held
  // while further files are read, and a container that relocates its elements would leave them
  // dangling.
  std::map<std::string, Json> files_;
  std::set<std::string> assetFilesDone_;
  std::map<std::string, GameObject*> templates_;
  // The prefab files being built at this moment, outermost first.
  std::vector<std::string> prefabStack_;
  std::vector<PendingRef> pending_;
  std::vector<std::pair<Component*, Origin>> componentOrigins_;
  int depth_ = 0;
  // Only ever grows during a load and includes the objects of templates.
  int objectCount_ = 0;
};

}  // namespace

void LoadSceneFile(Engine& engine, const std::string& path) {
  // Creation handlers wait until every object is built, wired and validated.
  engine.BeginSceneBuild();
  // The loader is built inside the try as well, so a failure in its constructor also aborts the
  // build. Every exception is caught, not just SceneError, and passed on unchanged.
  try {
    Loader(engine, path).Run();
  } catch (...) {
    engine.AbortSceneBuild();
    throw;
  }
  // Outside the try: an exception from here does not lead to AbortSceneBuild.
  engine.EndSceneBuild();
}

Engine::SceneLoader SceneFileLoader(std::string path) {
  // The returned function owns its copy of the path and makes a new Loader on each call, so
  // running it again reads the files from disk again.
  return [path = std::move(path)](Engine& e) { LoadSceneFile(e, path); };
}

}  // namespace engine
