// Models from glTF files: the project's own files load whole, a broken or missing file gets one
// error naming it (never a crash) and its objects keep their built-in mesh, and the factory's
// renderers find every model they name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/media/mesh_renderer.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_loader.h"
#include "render/font_atlas.h"
#include "render/gltf_reader.h"
#include "render/scene_collector.h"
#include "render_test_scene.h"

namespace render::test {
namespace {

namespace fs = std::filesystem;

const std::string kModels = std::string(FORGELINE_SOURCE_DIR) + "/scenes/models";

// One triangle: positions, normals and indices in a .bin beside the .gltf.
struct TriangleFile {
  // These strings are pasted into the JSON as they stand, and the defaults make a valid file, so a
  // test changes just the field it wants to break. Component type 5126 is a 32-bit float: three
  // VEC3 of 12 bytes fill a 36-byte view.
  std::string positions = R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})";
  std::string normals = R"({"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"})";
  std::string attributes = R"({"POSITION": 0, "NORMAL": 1})";
  // Unlike the other fields this is not JSON: WriteTriangle parses the numbers and stores them in
  // the .bin. Give three, since three are written.
  std::string indices = "0, 1, 2";
  std::string nodes = R"([{"name": "Tri", "mesh": 0}])";
  std::string bufferUri = "tri.bin";
};

// Writes the .gltf and its buffer into dir, which must exist, and returns the model's path. The
// buffer is named tri.bin whatever f.bufferUri says, so changing the URI makes the model point at
// something else while the good buffer stays in place.
std::string WriteTriangle(const fs::path& dir, const std::string& name, const TriangleFile& f) {
  // Three positions, then three normals pointing up +Y: 18 floats, 72 bytes.
  std::vector<float> data = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  std::vector<uint16_t> index;
  // stoi skips the leading space and stops at the comma. "0, 1, 7" gives 0, then the search moves
  // past the comma to " 1, 7" and gives 1, then 7, after which no comma is left and the loop ends.
  for (size_t at = 0; at < f.indices.size();) {
    index.push_back(static_cast<uint16_t>(std::stoi(f.indices.substr(at))));
    at = f.indices.find(',', at);
    if (at == std::string::npos) break;
    ++at;
  }
  index.resize(4, 0);  // padding to 4 bytes
  {
    std::ofstream bin(dir / "tri.bin", std::ios::binary);
    bin.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size() * 4));
    // Only three of the four values go out, 6 bytes, so the file is 72 + 6 = 78 bytes long, as the
    // JSON's byteLength says. The resize above keeps this read inside the vector even for a
    // shorter list.
    bin.write(reinterpret_cast<const char*>(index.data()), 6);
  }
  // The three views follow the .bin's layout: positions at 0, normals at 36, indices at 72. A
  // change to the data above has to be matched in these offsets and lengths.
  const std::string json = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": )" + f.nodes + R"(,
    "meshes": [{"primitives": [{"attributes": )" +
                           f.attributes + R"(, "indices": 2}]}],
    "accessors": [)" + f.positions +
                           ", " + f.normals + R"(,
      {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                    {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
    "buffers": [{"byteLength": 78, "uri": ")" +
                           f.bufferUri + R"("}]})";
  const fs::path path = dir / name;
  std::ofstream(path) << json;
  return path.string();
}

// Gives each test a scratch folder of its own process and silences the log's echo, since many of
// these loads fail on purpose. The echo is a global switch, so TearDown turns it back on for the
// tests that follow.
class ModelFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("forgeline_models_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    engine::Log::SetEcho(false);
  }
  void TearDown() override {
    engine::Log::SetEcho(true);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(ModelFiles, TheProjectsModelsLoadWhole) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(kModels)) {
    if (entry.path().extension() != ".gltf") continue;
    ++count;
    // A new registry for each file, so that the size check below counts this model's meshes alone.
    // A registry starts out with the kPrimitiveCount built-in ones.
    MeshRegistry meshes;
    std::string error;
    const auto model = ReadGltf(entry.path().string(), meshes, error);
    ASSERT_TRUE(model) << error;
    EXPECT_GT(meshes.size(), static_cast<size_t>(kPrimitiveCount)) << entry.path();
    // With each parent at a lower index, one forward pass over the nodes finds the parent's result
    // ready. Node 0 must then have a negative parent, that is, none.
    for (size_t i = 0; i < model->nodes.size(); ++i)
      EXPECT_LT(model->nodes[i].parent, static_cast<int>(i))
          << "parents come first in " << entry.path();
    EXPECT_LT(model->boundsMin.y, model->boundsMax.y) << entry.path();
  }
  // Without a minimum the test would pass on a folder with no models in it.
  EXPECT_GE(count, 9);
}

TEST_F(ModelFiles, AGoodTriangleReadsAndABrokenFileIsOneErrorNamingIt) {
  // breakIt changes one thing in a valid triangle, and expect is a part of the error it must
  // cause. An empty expect marks the case that has to load.
  struct Case {
    const char* what;
    std::function<void(TriangleFile&)> breakIt;
    const char* expect;
  };
  const Case cases[] = {
      {"good", [](TriangleFile&) {}, ""},
      {"index past the vertices", [](TriangleFile& f) { f.indices = "0, 1, 7"; },
       "index points past"},
      {"no normals", [](TriangleFile& f) { f.attributes = R"({"POSITION": 0})"; }, "no NORMAL"},
      {"accessor past its buffer",
       [](TriangleFile& f) {
         // 30 vertices of 12 bytes ask for 360 bytes, while the view has 36 and the whole buffer
         // 78.
         f.positions = R"({"bufferView": 0, "componentType": 5126, "count": 30, "type": "VEC3"})";
       },
       "past its buffer"},
      {"a node inside itself",
       [](TriangleFile& f) { f.nodes = R"([{"name": "Loop", "mesh": 0, "children": [0]}])"; },
       "twice"},
      {"a missing buffer file", [](TriangleFile& f) { f.bufferUri = "gone.bin"; },
       "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TriangleFile f;
    c.breakIt(f);
    // Each case overwrites the same two files, so no case depends on what an earlier one wrote.
    const std::string path = WriteTriangle(dir_, "tri.gltf", f);
    MeshRegistry meshes;
    std::string error;
    const auto model = ReadGltf(path, meshes, error);
    if (std::string(c.expect).empty()) {
      ASSERT_TRUE(model) << error;
      ASSERT_EQ(model->nodes.size(), 1u);
      EXPECT_EQ(meshes.Get(model->nodes[0].parts.at(0).mesh).indices.size(), 3u);
      continue;
    }
    EXPECT_FALSE(model);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    // The count must be exactly the starting one: meshes read before the fault was found may not
    // stay behind in the registry.
    EXPECT_EQ(meshes.size(), static_cast<size_t>(kPrimitiveCount))
        << "a failed file registers no mesh";
  }
  // This one fails in the JSON parser, before there is any glTF to check, and the error must still
  // name the file.
  std::ofstream(dir_ / "junk.gltf") << "{ this is not json";
  MeshRegistry meshes;
  std::string error;
  EXPECT_FALSE(ReadGltf((dir_ / "junk.gltf").string(), meshes, error));
  EXPECT_NE(error.find("junk.gltf"), std::string::npos) << error;
}

// A model reads only files inside its own folder: a buffer or an image named by "../", an
// absolute path or a link out of the folder is refused with one error naming the model and the
// name, before anything is read.
TEST_F(ModelFiles, TheFilesAModelNamesStayInsideItsFolder) {
  const fs::path models = dir_ / "models";
  const fs::path outside = dir_ / "outside";
  fs::create_directories(models / "sub");
  fs::create_directories(outside);
  // The target has to exist and be valid. Otherwise the refusals below could come from a file that
  // is merely missing.
  WriteTriangle(outside, "tri.gltf", {});  // a real tri.bin outside the model's folder
  WriteTriangle(models / "sub", "tri.gltf", {});
  fs::create_symlink(outside / "tri.bin", models / "link_out.bin");
  // This link stays inside the folder and is accepted, which shows that links are judged by where
  // they lead and not refused as such.
  fs::create_symlink(models / "sub" / "tri.bin", models / "link_in.bin");
  // Here the link is a folder in the middle of the path, so "elsewhere/tri.bin" looks like an
  // inside name until the link is followed.
  fs::create_directory_symlink(outside, models / "elsewhere");
  // Kept in a named variable because the case table holds its c_str().
  const std::string outsideBin = (outside / "tri.bin").string();
  // Starts with a comma because it is spliced in after the last member of the JSON object.
  const std::string image = R"(, "images": [{"uri": "IMAGE"}])";
  // Going up is allowed as long as the path ends inside, so the place it resolves to is what
  // counts: "sub/../../outside/tri.bin" goes from models/sub to models, then to dir_, and ends in
  // outside.
  struct Case {
    std::string bufferUri;
    std::string imageUri;  // empty: the model names no image
    const char* refused;   // the name the error quotes; empty: the model reads
  } cases[] = {
      {"tri.bin", "", ""},
      {"sub/tri.bin", "", ""},
      {"link_in.bin", "", ""},
      {"../outside/tri.bin", "", "../outside/tri.bin"},
      {"sub/../../outside/tri.bin", "", "sub/../../outside/tri.bin"},
      {"%2E%2E/outside/tri.bin", "", "../outside/tri.bin"},  // URIs are %-decoded
      {outsideBin, "", outsideBin.c_str()},
      {"link_out.bin", "", "link_out.bin"},
      {"elsewhere/tri.bin", "", "elsewhere/tri.bin"},
      // Images are not drawn, yet tinygltf would read them: the same rule.
      {"tri.bin", "../outside/tri.bin", "../outside/tri.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferUri + " " + c.imageUri);
    TriangleFile f;
    f.bufferUri = c.bufferUri;
    std::string path = WriteTriangle(models, "tri.gltf", f);
    if (!c.imageUri.empty()) {
      std::ifstream in(path);
      std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string images = image;
      // find is case-sensitive, so it skips the key "images" and hits the five-letter placeholder.
      images.replace(images.find("IMAGE"), 5, c.imageUri);
      // The last brace closes the outermost object, so the images become a top-level member, where
      // glTF expects them.
      json.insert(json.rfind('}'), images);
      std::ofstream(path) << json;
    }
    MeshRegistry meshes;
    std::string error;
    const auto model = ReadGltf(path, meshes, error);
    if (*c.refused == 0) {
      EXPECT_TRUE(model) << error;
      continue;
    }
    EXPECT_FALSE(model);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The name is quoted after decoding: "%2E%2E/outside/tri.bin" is reported as
    // "../outside/tri.bin".
    EXPECT_NE(error.find(std::string("\"") + c.refused + "\", which leads outside its folder"),
              std::string::npos)
        << error;
  }
}

TEST_F(ModelFiles, AnUnusableModelIsSaidOnceAndItsObjectDrawsItsBuiltInMesh) {
  std::ofstream(dir_ / "broken.gltf") << "not a model";
  auto model = std::make_shared<engine::Model>();
  model->name = "Broken";
  model->file = (dir_ / "broken.gltf").string();  // made in code: read from `file` as it is
  TestScene scene;
  // A sphere, so that the mesh id checked at the end can be told from that of another primitive.
  engine::GameObject& thing =
      scene.AddMesh("Thing", engine::MeshPrimitive::Sphere, {0, 1, 0}, {1, 1, 1}, {1, 0, 0, 1});
  thing.GetComponent<engine::MeshRenderer>()->model = engine::AssetRef<engine::Model>(model);
  scene.Settle();
  std::string fontError;
  auto font = FontAtlas::Load(kDefaultFontPath, fontError);
  ASSERT_TRUE(font) << fontError;
  SceneCollector collector(*font);
  DrawList list;
  // Three frames ask for the same broken model, yet one error is expected, so the failure has to
  // be remembered. The list is reused too: a single opaque entry at the end shows that Collect
  // starts it afresh instead of appending.
  for (int frame = 0; frame < 3; ++frame)
    collector.Collect(scene.engine, {kWidth, kHeight}, {}, list);
  ASSERT_EQ(collector.models().errors().size(), 1u);
  EXPECT_NE(collector.models().errors()[0].find("broken.gltf"), std::string::npos);
  ASSERT_EQ(list.opaque.size(), 1u);
  EXPECT_EQ(list.opaque[0].mesh, MeshIdOf(engine::MeshPrimitive::Sphere));
}

TEST_F(ModelFiles, ASceneNamingAMissingModelFileIsRefusedWithTheFileNamed) {
  const fs::path scene = dir_ / "scene.json";
  std::ofstream(scene)
      << R"({"assets": {"models": [{"name": "Ghost", "file": "models/ghost.gltf"}]},
    "objects": [{"name": "Thing", "components": [{"type": "MeshRenderer", "model": "Ghost"}]}]})";
  engine::Engine e;
  e.SetSceneLoader(engine::SceneFileLoader(scene.string()));
  // A scene file's model is checked while the scene loads, unlike the one made in code above,
  // which fails only when it is collected for drawing. Another type of exception is not caught
  // here and fails the test.
  try {
    e.LoadScene();
    FAIL() << "the scene loaded";
  } catch (const engine::SceneError& error) {
    // The error has to give the path as the scene wrote it, which is what its author can search
    // for.
    EXPECT_NE(std::string(error.what()).find("models/ghost.gltf"), std::string::npos)
        << error.what();
  }
}

#if FORGELINE_HAS_GAME
TEST_F(ModelFiles, EveryModelTheFactoryUsesLoads) {
  engine::Engine e;
  e.SetSceneLoader(
      engine::SceneFileLoader(std::string(FORGELINE_SOURCE_DIR) + "/scenes/factory.json"));
  e.LoadScene();
  ModelLibrary library;
  std::set<std::string> names;
  // Goes through the components of the loaded scene rather than a list of files, so a model newly
  // named in factory.json is covered without a change here. Renderers without a model are skipped.
  for (const engine::Component* c : e.allComponents()) {
    const auto* r = dynamic_cast<const engine::Renderer*>(c);
    if (!r || !r->model) continue;
    names.insert(r->model->name);
    EXPECT_TRUE(library.Get(*r->model.get())) << r->model->name;
  }
  // One library serves all the renderers, so its error list covers the whole scene.
  EXPECT_TRUE(library.errors().empty());
  // Guards against an empty pass: if the scene's renderers named no models, the loop above would
  // check nothing.
  for (const char* expected : {"Worker", "WoodLog", "MoneyStack"})
    EXPECT_TRUE(names.count(expected)) << expected;
}
#endif

}  // namespace
}  // namespace render::test
