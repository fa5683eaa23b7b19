// glTF through tinygltf (Debian's shared build), then our own checks on every accessor, index and
// node reference, since the library leaves those to the caller.
#include "render/gltf_reader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/folder_tree.h"
#include "engine/core/log.h"

namespace render {
namespace {

using engine::Str;
using engine::Vec3;
using engine::Vec4;

// Turns a glTF file on disk into meshes, materials, a node tree and clips. ReadGltf lets tinygltf
// parse the file through callbacks that confine it to the model's folder, then converts in an
// order the later steps depend on: materials, primitives merged into scratch meshes, nodes, the
// clips that need the nodes' new numbering, and last the registry adds from which the bounds are
// computed. Buffer data is read through AccessorView, and the helpers report bad data by throwing
// Failure, which ReadGltf turns into its error text.
constexpr size_t kMaxVertices = 1u << 20;  // per primitive; far above anything we author

// Thrown by the conversion helpers and caught in ReadGltf, which puts the model's path in front of
// `what`; it must not be thrown outside that try block.
struct Failure {
  std::string what;
};

// The bytes of element i of an accessor, after checking that every element lies in its buffer.
class AccessorView {
 public:
  // Throws unless the accessor exists, has the wanted type and lies wholly inside both its view
  // and its buffer. `role` only names the accessor in the message. The view keeps a pointer into
  // the model's buffer, so the model must outlive it.
  AccessorView(const tinygltf::Model& m, int index, int wantType,
               std::initializer_list<int> componentTypes, const char* role) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
      throw Failure{Str(role, " accessor missing")};
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) throw Failure{Str(role, " accessor is sparse (not supported)")};
    if (a.type != wantType) throw Failure{Str(role, " accessor has the wrong type")};
    if (std::find(componentTypes.begin(), componentTypes.end(), a.componentType) ==
        componentTypes.end())
      throw Failure{Str(role, " accessor has the wrong component type")};
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
      throw Failure{Str(role, " accessor has no buffer view")};
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
      throw Failure{Str(role, " buffer missing")};
    const auto& buffer = m.buffers[static_cast<size_t>(v.buffer)].data;
    // For a tightly packed view ByteStride gives the element size; it gives -1 for a stride it
    // finds invalid, which the next check catches before the cast to size_t.
    const int stride = a.ByteStride(v);
    if (stride <= 0) throw Failure{Str(role, " accessor has a bad stride")};
    count_ = a.count;
    componentType_ = a.componentType;
    elementSize_ =
        static_cast<size_t>(
            tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType))) *
        static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    stride_ = static_cast<size_t>(stride);
    const size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 3 positions of 12 bytes at
    // stride 24 span 24 * 2 + 12 = 60, not 72. An empty accessor spans nothing.
    const size_t span = count_ == 0 ? 0 : stride_ * (count_ - 1) + elementSize_;
    // The order matters: the offset is compared with byteLength before it is subtracted from it,
    // so the unsigned difference cannot wrap. The count limit is three times the vertex limit
    // because index accessors pass here too; ReadPrimitive holds vertices to the lower one.
    if (count_ > kMaxVertices * 3 || v.byteOffset > buffer.size() || a.byteOffset > v.byteLength ||
        span > v.byteLength - a.byteOffset || start + span > buffer.size())
      throw Failure{Str(role, " accessor reaches past its buffer")};
    base_ = buffer.data() + start;
  }
  size_t count() const { return count_; }
  // Component `c` of element `i`; neither is checked here, so callers stay below count() and the
  // type's width. memcpy is used because the bytes need not be aligned for a float. NaN and
  // infinity are refused, which keeps them out of positions, normals and key times.
  float Float(size_t i, size_t c) const {
    float f;
    std::memcpy(&f, base_ + i * stride_ + c * sizeof(float), sizeof f);
    if (!std::isfinite(f)) throw Failure{"a value is not a finite number"};
    return f;
  }
  // Widens an index of any of the three unsigned sizes to 32 bits. The default case is the 32-bit
  // one, which holds because ReadPrimitive admits no other component types.
  uint32_t Index(size_t i) const {
    const uint8_t* p = base_ + i * stride_;
    switch (componentType_) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
      }
      default: {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
      }
    }
  }

 private:
  const uint8_t* base_ = nullptr;
  size_t count_ = 0, stride_ = 0, elementSize_ = 0;
  int componentType_ = 0;
};

// Converts one primitive to plain triangles with unit normals and 32-bit indices that all lie
// below its own vertex count. Material and merging are left to ReadGltf and AppendWithSurface.
MeshData ReadPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES) throw Failure{"only triangle primitives are supported"};
  const auto position = p.attributes.find("POSITION");
  const auto normal = p.attributes.find("NORMAL");
  if (position == p.attributes.end()) throw Failure{"a primitive has no POSITION"};
  if (normal == p.attributes.end()) throw Failure{"a primitive has no NORMAL"};
  const AccessorView pos(m, position->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                         "POSITION");
  const AccessorView nor(m, normal->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                         "NORMAL");
  if (pos.count() != nor.count()) throw Failure{"POSITION and NORMAL counts differ"};
  if (pos.count() == 0 || pos.count() > kMaxVertices)
    throw Failure{"a primitive has no or too many vertices"};
  MeshData out;
  out.vertices.resize(pos.count());
  for (size_t i = 0; i < pos.count(); ++i) {
    out.vertices[i].position = {pos.Float(i, 0), pos.Float(i, 1), pos.Float(i, 2)};
    const Vec3 n{nor.Float(i, 0), nor.Float(i, 1), nor.Float(i, 2)};
    const float len = glm::length(n);
    // A zero-length normal cannot be normalised, so it becomes straight up instead of NaN.
    out.vertices[i].normal = len > 1e-6f ? n / len : Vec3(0, 1, 0);
  }
  if (p.indices >= 0) {
    const AccessorView idx(
        m, p.indices, TINYGLTF_TYPE_SCALAR,
        {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
         TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
        "indices");
    out.indices.resize(idx.count());
    for (size_t i = 0; i < idx.count(); ++i) {
      out.indices[i] = idx.Index(i);
      // Checked here, against this primitive alone, because AppendWithSurface later shifts the
      // indices without looking at them again.
      if (out.indices[i] >= pos.count()) throw Failure{"an index points past the vertices"};
    }
  } else {
    // Without indices the vertices are taken in file order, three to a triangle: 6 vertices give 0
    // to 5, two triangles. The multiple-of-3 check below covers this case as well.
    out.indices.resize(pos.count());
    for (size_t i = 0; i < pos.count(); ++i) out.indices[i] = static_cast<uint32_t>(i);
  }
  if (out.indices.empty() || out.indices.size() % 3 != 0)
    throw Failure{"a primitive's index count is not a multiple of 3"};
  return out;
}

ModelMaterial ReadMaterial(const tinygltf::Material& src) {
  ModelMaterial out;
  out.name = src.name;
  out.paint = src.name == kPaintMaterial;
  const auto& base = src.pbrMetallicRoughness.baseColorFactor;
  // Clamps to 0..1 and turns a non-finite factor into 0, since std::clamp would let NaN through.
  auto unit = [](double v) {
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 0.0f;
  };
  if (base.size() == 4) out.color = {unit(base[0]), unit(base[1]), unit(base[2]), unit(base[3])};
  if (src.emissiveFactor.size() == 3)
    out.emission = {unit(src.emissiveFactor[0]), unit(src.emissiveFactor[1]),
                    unit(src.emissiveFactor[2])};
  // Roughness is turned round: 0.25 in the file becomes a smoothness of 0.75.
  out.smoothness = 1 - unit(src.pbrMetallicRoughness.roughnessFactor);
  return out;
}

// Reads either form of a node's transform. A full matrix wins and is split into the three parts;
// otherwise each part with the right number of values is taken and the others keep NodeTransform's
// defaults.
NodeTransform ReadNodeTransform(const tinygltf::Node& n) {
  NodeTransform t;
  if (n.matrix.size() == 16) {
    engine::Mat4 m;
    // glTF stores matrices column by column, as glm does: value 13 goes to column 3, row 1, the y
    // of the translation.
    for (int i = 0; i < 16; ++i)
      m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
    // Translation, then scale per column, then the rotation of what is left (no shear in our
    // files).
    t.translation = Vec3(m[3]);
    // A column's length is the scale along that axis, so dividing it out leaves the rotation. A
    // column shorter than 1e-8 is set to zero rather than divided by nearly nothing.
    for (int c = 0; c < 3; ++c) t.scale[c] = glm::length(Vec3(m[c]));
    engine::Mat3 r;
    for (int c = 0; c < 3; ++c) r[c] = t.scale[c] > 1e-8f ? Vec3(m[c]) / t.scale[c] : Vec3(0);
    t.rotation = glm::normalize(glm::quat_cast(r));
    return t;
  }
  if (n.translation.size() == 3)
    t.translation = Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                         static_cast<float>(n.translation[2]));
  // The file's order is x, y, z, w, while this constructor takes w first, hence index 3 in front.
  if (n.rotation.size() == 4)
    t.rotation = glm::normalize(
        engine::Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                     static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
  if (n.scale.size() == 3)
    t.scale = Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                   static_cast<float>(n.scale[2]));
  return t;
}

// Converts one animation, with channel targets renumbered through nodeOrder, so ReadNodes must
// have filled that first. Channels for nodes outside the scene or for unused paths are skipped
// before their sampler data is looked at.
ModelClip ReadClip(const tinygltf::Model& m, const tinygltf::Animation& a,
                   const std::vector<int>& nodeOrder) {
  ModelClip clip;
  clip.name = a.name;
  for (const tinygltf::AnimationChannel& ch : a.channels) {
    if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= a.samplers.size())
      throw Failure{Str("clip '", a.name, "' names a missing sampler")};
    if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= nodeOrder.size())
      throw Failure{Str("clip '", a.name, "' names a missing node")};
    ModelChannel out;
    out.node = nodeOrder[static_cast<size_t>(ch.target_node)];
    if (out.node < 0) continue;  // a node outside the scene
    int width = 3;
    if (ch.target_path == "translation") {
      out.path = ModelChannel::Path::Translation;
    } else if (ch.target_path == "rotation") {
      out.path = ModelChannel::Path::Rotation;
      width = 4;
    } else if (ch.target_path == "scale") {
      out.path = ModelChannel::Path::Scale;
    } else {
      continue;  // morph weights: not used
    }
    const tinygltf::AnimationSampler& s = a.samplers[static_cast<size_t>(ch.sampler)];
    if (s.interpolation == "CUBICSPLINE")
      throw Failure{Str("clip '", a.name, "' uses cubic splines (not supported)")};
    out.step = s.interpolation == "STEP";
    const AccessorView in(m, s.input, TINYGLTF_TYPE_SCALAR, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                          "clip input");
    const AccessorView values(m, s.output, width == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                              {TINYGLTF_COMPONENT_TYPE_FLOAT}, "clip output");
    if (in.count() == 0 || in.count() != values.count())
      throw Failure{Str("clip '", a.name, "' has mismatched key and value counts")};
    for (size_t i = 0; i < in.count(); ++i) {
      const float t = in.Float(i, 0);
      // Times must start at 0 or later and never decrease; two keys at the same time are allowed.
      if (t < 0 || (i > 0 && t < out.times.back()))
        throw Failure{Str("clip '", a.name, "' key times go backwards")};
      out.times.push_back(t);
      // Three-part values leave w at 1; a rotation overwrites all four, in the file's x, y, z, w
      // order.
      Vec4 v(0, 0, 0, 1);
      for (int c = 0; c < width; ++c) v[c] = values.Float(i, static_cast<size_t>(c));
      out.values.push_back(v);
    }
    // The clip lasts as long as its longest channel: channels ending at 1.5 and 2.0 give 2.0. The
    // times are ordered, so the last key is the latest.
    clip.duration = std::max(clip.duration, out.times.back());
    clip.channels.push_back(std::move(out));
  }
  return clip;
}

// `data` appended to `merged` with its surface in the vertices: the material's own, or the
// instance's for "Paint" (a missing material is the default grey).
void AppendWithSurface(MeshData data, const ModelMaterial* own, MeshData& merged) {
  // Indices are shifted by the vertices already merged: after a primitive of 24 vertices, index 0
  // of the next becomes 24. This must be taken before the loop appends any.
  const auto base = static_cast<uint32_t>(merged.vertices.size());
  for (MeshVertex& v : data.vertices) {
    if (!own) {
      v.color = {0.7f, 0.7f, 0.7f, 0};
    } else if (!own->paint) {
      // Only non-paint materials are written into the vertices; paint vertices keep MeshVertex's
      // default colour and surface. Alpha is not carried over, as ReadGltf sends primitives with
      // alpha below 1 elsewhere.
      v.color = {own->color.r, own->color.g, own->color.b, 0};
      v.surface = {own->emission.x, own->emission.y, own->emission.z, own->smoothness};
    }
    merged.vertices.push_back(v);
  }
  for (uint32_t i : data.indices) merged.indices.push_back(base + i);
}

// The default scene's nodes, parents first; nodeOrder maps a file node index to ours (-1 outside).
void ReadNodes(const tinygltf::Model& m, const std::vector<std::vector<ModelPart>>& meshParts,
               ModelData& out, std::vector<int>& nodeOrder) {
  nodeOrder.assign(m.nodes.size(), -1);
  std::vector<int> roots;
  if (!m.scenes.empty()) {
    // A missing or out-of-range default scene falls back to the first one.
    const size_t scene =
        m.defaultScene >= 0 && static_cast<size_t>(m.defaultScene) < m.scenes.size()
            ? static_cast<size_t>(m.defaultScene)
            : 0;
    roots = m.scenes[scene].nodes;
  } else {
    for (size_t i = 0; i < m.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
  }
  std::function<void(int, int)> visit = [&](int index, int parent) {
    if (index < 0 || static_cast<size_t>(index) >= m.nodes.size())
      throw Failure{"a node reference is out of range"};
    // The node's entry is set before its children are visited, so this catches a cycle as well as
    // a node with two parents, and the recursion cannot loop.
    if (nodeOrder[static_cast<size_t>(index)] >= 0)
      throw Failure{"a node appears twice in the tree"};
    const tinygltf::Node& src = m.nodes[static_cast<size_t>(index)];
    const int self = static_cast<int>(out.nodes.size());
    nodeOrder[static_cast<size_t>(index)] = self;
    ModelNode node;
    node.name = src.name;
    node.parent = parent;
    node.rest = ReadNodeTransform(src);
    if (src.mesh >= 0) {
      if (static_cast<size_t>(src.mesh) >= m.meshes.size())
        throw Failure{"a node names a missing mesh"};
      // meshParts has one entry per file mesh, in file order, so the file's mesh index works
      // directly; nodes sharing a mesh get the same parts.
      node.parts = meshParts[static_cast<size_t>(src.mesh)];
    }
    // The node is stored before its children, which gives each parent a lower index than its
    // children. ComputeBounds depends on that.
    out.nodes.push_back(std::move(node));
    for (int child : src.children) visit(child, self);
  };
  for (int root : roots) visit(root, -1);
}

// The box around all vertices with the nodes in their rest pose; clips are not considered. It
// reads vertices back from the registry, so the meshes must have been added already.
void ComputeBounds(const MeshRegistry& meshes, ModelData& out) {
  std::vector<engine::Mat4> global(out.nodes.size());
  bool any = false;
  Vec3 lo(0), hi(0);
  for (size_t i = 0; i < out.nodes.size(); ++i) {
    const ModelNode& n = out.nodes[i];
    // One forward pass is enough: parents come first, so the parent's global matrix is ready.
    global[i] =
        (n.parent >= 0 ? global[static_cast<size_t>(n.parent)] : engine::Mat4(1)) * n.rest.Matrix();
    for (const ModelPart& part : n.parts)
      for (const MeshVertex& v : meshes.Get(part.mesh).vertices) {
        const Vec3 p = Vec3(global[i] * Vec4(v.position, 1));
        // The first vertex sets both corners; starting from the zero vectors would pull the origin
        // into every box. A model without vertices keeps a zero box.
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
      }
  }
  out.boundsMin = lo;
  out.boundsMax = hi;
}

// The files a glTF file reads (itself, and the buffers and images it names): regular files inside
// its own folder once links are followed, none past kMaxModelFileBytes. data: URIs read no file;
// a "../", an absolute path or a link out of the folder is refused, as is the working folder,
// where tinygltf looks when a file is not beside the model.
constexpr uintmax_t kMaxModelFileBytes = uintmax_t{64} << 20;

struct ModelFolder {
  std::string base;           // the glTF path up to its last '/', as tinygltf joins names to it
  std::filesystem::path dir;  // that folder
  std::string outside;        // the first name refused for leading outside, for the message
};

// Decides which names tinygltf may open, and notes the first one that leads outside so that
// ReadGltf can report it. `user` is the ModelFolder given to SetFsCallbacks.
bool ModelFileExists(const std::string& path, void* user) {
  auto& folder = *static_cast<ModelFolder*>(user);
  // A path without the model's folder in front is a try in the working folder, so it is refused
  // without being noted as leading outside.
  if (!folder.base.empty() && path.rfind(folder.base + "/", 0) != 0) return false;
  // With base "models/a", the absolute name "/etc/x" arrives as "models/a//etc/x"; cutting off the
  // base and one slash brings back its leading slash for the test below.
  const std::string name = folder.base.empty() ? path : path.substr(folder.base.size() + 1);
  // An absolute name joined to the folder reads as a name inside it: refused as what it means.
  if (name.starts_with('/') || !engine::InsideFolderTree(path, folder.dir)) {
    if (folder.outside.empty()) folder.outside = name;
    return false;
  }
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Hands the name back unchanged, so no home folder or variable is expanded and the checks see the
// same path that is opened.
std::string SamePath(const std::string& path, void*) {
  return path;
}

bool ReadModelFile(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                   void* user) {
  const auto& folder = *static_cast<const ModelFolder*>(user);
  std::error_code ec;
  // Tests the folder again rather than counting on ModelFileExists having been asked about this
  // same path.
  if (!engine::InsideFolderTree(path, folder.dir) || !std::filesystem::is_regular_file(path, ec)) {
    *err = "not a file inside the model's folder";
    return false;
  }
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // The size is judged before the buffer is resized, so an oversized file costs no memory. `ec`
  // comes first because file_size gives no usable size on failure.
  if (ec || size > kMaxModelFileBytes) {
    *err = ec ? ec.message() : Str("larger than ", kMaxModelFileBytes >> 20, " MiB");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  out->resize(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
    *err = "cannot read it";
    return false;
  }
  return true;
}

// Fills the write slot of the callbacks with a refusal, as loading has no need to write.
bool WriteNoFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  *err = "models are never written";
  return false;
}

}  // namespace

std::unique_ptr<ModelData> ReadGltf(const std::string& path, MeshRegistry& meshes,
                                    std::string& error) {
  tinygltf::Model m;
  tinygltf::TinyGLTF loader;
  ModelFolder folder;
  if (const size_t slash = path.find_last_of('/'); slash != std::string::npos)
    folder.base = path.substr(0, slash);
  folder.dir =
      folder.base.empty() ? std::filesystem::path(".") : std::filesystem::path(folder.base);
  // The callbacks keep a pointer to `folder`, which must stay alive during the load and is where
  // ModelFileExists leaves its note.
  loader.SetFsCallbacks({ModelFileExists, SamePath, ReadModelFile, WriteNoFile, &folder});
  std::string err, warn;
  bool ok = false;
  try {
    // The name's ending picks the loader: "ship.glb" is read as binary, anything else as JSON
    // text.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, path)
                : loader.LoadASCIIFromFile(&m, &err, &warn, path);
  } catch (const std::exception& e) {
    err = e.what();
  }
  // Tested before `ok`, so a refused name is reported as such whatever the loader made of the file
  // it could not find.
  if (!folder.outside.empty()) {
    error = Str("model ", path, " cannot be read: it names \"", folder.outside,
                "\", which leads outside its folder ", folder.dir.string());
    return nullptr;
  }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    error = Str("model ", path, " cannot be read: ", err.empty() ? "not a glTF file" : err);
    return nullptr;
  }
  auto out = std::make_unique<ModelData>();
  out->path = path;
  // Mesh ids are worked out ahead of the adds: with 10 meshes registered, the second scratch mesh
  // gets 11. This needs the registry to number meshes in order and nothing else to add to it
  // before the loop below.
  const size_t meshesBefore = meshes.size();
  try {
    for (const tinygltf::Material& mat : m.materials) out->materials.push_back(ReadMaterial(mat));
    for (size_t i = 0; i < out->materials.size(); ++i)
      if (out->materials[i].paint) out->paintMaterial = static_cast<int>(i);
    // Meshes are read into a scratch list first, so a failure registers nothing.
    std::vector<MeshData> read;
    std::vector<std::vector<ModelPart>> meshParts;
    for (const tinygltf::Mesh& mesh : m.meshes) {
      MeshData merged;
      std::vector<ModelPart> parts;
      for (const tinygltf::Primitive& p : mesh.primitives) {
        if (p.material >= static_cast<int>(out->materials.size()))
          throw Failure{"a primitive names a missing material"};
        MeshData data = ReadPrimitive(m, p);
        const ModelMaterial* own =
            p.material >= 0 ? &out->materials[static_cast<size_t>(p.material)] : nullptr;
        // A see-through primitive stays a mesh of its own and keeps its material index. The rest
        // of the file mesh is merged into one part, whose surfaces are in its vertices, so its
        // material is -1.
        if (own && !own->paint && own->color.a < 1) {
          parts.push_back({static_cast<MeshId>(meshesBefore + read.size()), p.material, false});
          read.push_back(std::move(data));
          continue;
        }
        AppendWithSurface(std::move(data), own, merged);
      }
      // A mesh made only of see-through primitives has nothing merged and gets no such part.
      if (!merged.indices.empty()) {
        parts.push_back({static_cast<MeshId>(meshesBefore + read.size()), -1, true});
        read.push_back(std::move(merged));
      }
      meshParts.push_back(std::move(parts));
    }
    std::vector<int> nodeOrder;
    ReadNodes(m, meshParts, *out, nodeOrder);
    for (const tinygltf::Animation& a : m.animations)
      out->clips.push_back(ReadClip(m, a, nodeOrder));
    // Added in scratch order, which is what the ids given out above assume, and only after the
    // nodes and clips have passed their checks.
    for (MeshData& mesh : read) meshes.Add(std::move(mesh));
  } catch (const Failure& f) {
    error = Str("model ", path, " cannot be used: ", f.what);
    return nullptr;
  }
  if (out->nodes.empty()) {
    error = Str("model ", path, " has no nodes to draw");
    return nullptr;
  }
  ComputeBounds(meshes, *out);
  return out;
}

}  // namespace render
