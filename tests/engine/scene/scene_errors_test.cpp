// A bad scene file is refused whole, with the file, the JSON path and what was expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/scene_loader.h"
#include "scene_test_types.h"

using namespace engine;

namespace {
// Writes faulty scene files, loads them through SceneFileLoader and checks that LoadScene throws a
// SceneError naming the place and the problem. After a refusal the engine must be empty, without
// the objects that stood there before. The table covers single faults in small files, while the
// later tests generate deep or branching input to reach the loader's size limits.
const std::string kFixtures = std::string(FORGELINE_SOURCE_DIR) + "/tests/engine/scene/fixtures/";

struct BadCase {
  // Also part of the file name and the test name, so it must be unique and valid in both.
  const char* name;
  const char* json;
  // A plain "/" stands for a fault without a place inside the document; the test then skips the
  // path check.
  const char* jsonPath;
  const char* message;  // a part of the message
};

const BadCase kBadCases[] = {
    {"not_json", "{ \"objects\": [ ", "/", "not valid JSON"},
    {"unknown_type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
     "/objects/0/components/0/type", "unknown component type \"Nope\""},
    {"unknown_field", R"({"objects":[{"name":"A","components":[{"type":"Probe","speeed":1}]}]})",
     "/objects/0/components/0/speeed", "unknown field \"speeed\" of Probe"},
    {"wrong_type", R"({"objects":[{"name":"A","components":[{"type":"Probe","count":"three"}]}]})",
     "/objects/0/components/0/count", "expected a whole number, got \"three\""},
    {"float_for_int", R"({"objects":[{"name":"A","components":[{"type":"Probe","count":1.5}]}]})",
     "/objects/0/components/0/count", "expected a whole number"},
    {"bad_enum", R"({"objects":[{"name":"A","components":[{"type":"Probe","mood":"Angry"}]}]})",
     "/objects/0/components/0/mood", "expected one of: Sad, Happy"},
    {"dangling_ref", R"({"objects":[{"name":"A","components":[{"type":"Probe","target":"/B"}]}]})",
     "/objects/0/components/0/target", "the reference \"/B\" leads nowhere"},
    {"wrong_component",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","buddy":"/B"}]},{"name":"B"}]})",
     "/objects/0/components/0/buddy", "has no Probe component"},
    {"missing_asset",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","paint":"Gold"}]}]})",
     "/objects/0/components/0/paint", "no paints asset named \"Gold\""},
    {"bad_asset_value", R"({"assets":{"paints":[{"name":"P","gloss":-1}]},"objects":[]})",
     "/assets/paints/0", "gloss must not be negative"},
    {"unknown_asset_kind", R"({"assets":{"paintz":[]},"objects":[]})", "/assets/paintz",
     "unknown asset kind"},
    {"child_index",
     R"({"objects":[{"name":"A","components":[{"type":"NeedsTwoChildren"}],"children":[{"name":"c"}]}]})",
     "/objects/0/components/0", "needs children 0 and 1 (has 1)"},
    {"missing_prefab", R"({"objects":[{"prefab":"prefabs/none.json"}]})", "/",
     "cannot use the file: cannot open it"},
    {"bad_override_path", R"({"objects":[{"prefab":"prefabs/note.json","overrides":{"Nope":{}}}]})",
     "/objects/0/overrides/Nope", "no object \"Nope\""},
    {"unknown_key", R"({"objects":[{"nmae":"A"}]})", "/objects/0/nmae", "unknown key \"nmae\""},
    {"bad_vector", R"({"objects":[{"name":"A","position":[1,2]}]})", "/objects/0/position",
     "expected an array of 3 numbers"},
    {"bad_colour", R"({"objects":[{"name":"A","components":[{"type":"Probe","tint":"red"}]}]})",
     "/objects/0/components/0/tint", "expected a colour"},
    // Numbers are checked against the field's type, never wrapped, clamped or made infinite.
    {"float_beyond_float",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":1e39}]}]})",
     "/objects/0/components/0/speed", "within +-3.4e38"},
    {"vector_beyond_float", R"({"objects":[{"name":"A","position":[0,-1e39,0]}]})",
     "/objects/0/position/1", "within +-3.4e38"},
    {"scale_beyond_float", R"({"objects":[{"name":"A","scale":3.5e38}]})", "/objects/0/scale",
     "within +-3.4e38"},
    {"beyond_double", R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":1e400}]}]})",
     "/", "not valid JSON"},
    {"unsigned_for_int",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","count":18446744073709551615}]}]})",
     "/objects/0/components/0/count", "expected a 32-bit whole number"},
    {"int_beyond_32_bits",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","count":-2147483649}]}]})",
     "/objects/0/components/0/count", "expected a 32-bit whole number"},
    {"enum_beyond_int",
     R"({"objects":[{"name":"A","components":[{"type":"Probe","mood":4294967297}]}]})",
     "/objects/0/components/0/mood", "expected one of"},
    // Files stay inside the scene's folder tree (here the fixtures folder, which holds prefabs/).
    {"prefab_outside_the_tree", R"({"objects":[{"prefab":"../../../../../../../../etc/passwd"}]})",
     "/objects/0/prefab", "leads outside the scene's folder"},
    {"include_outside_the_tree", R"({"include":["../scene_errors_test.cpp"],"objects":[]})",
     "/include/0", "leads outside the scene's folder"},
    // Physics steps: at least a millisecond (1e-9 s froze the factory, 1e-50 s is 0 as a float
    // and never stepped), and a frame's worth of them within the per-frame cap.
    {"step_too_short", R"({"settings":{"fixedDeltaTime":1e-9},"objects":[]})",
     "/settings/fixedDeltaTime", "(0.001 <= s <= 1), got 1e-09"},
    {"step_zero_as_a_float", R"({"settings":{"fixedDeltaTime":1e-50},"objects":[]})",
     "/settings/fixedDeltaTime", "(0.001 <= s <= 1)"},
    {"steps_beyond_the_frame_cap",
     R"({"settings":{"targetFrameRate":5,"fixedDeltaTime":0.001},"objects":[]})",
     "/settings/fixedDeltaTime", "takes 200 steps a frame; at most 100 run in one frame"},
    {"frame_rate_beyond_int", R"({"settings":{"targetFrameRate":4294967356},"objects":[]})",
     "/settings/targetFrameRate", "frames per second (1..1000)"},
};

class SceneErrorTest : public testing::TestWithParam<BadCase> {};
}  // namespace

TEST_P(SceneErrorTest, RefusesTheFileWithOneClearMessage) {
  const BadCase& c = GetParam();
  // Written next to the fixtures so that relative prefab paths such as prefabs/note.json resolve.
  // The braces around the stream below close it, which flushes the text before the loader reads
  // it.
  std::string path = kFixtures + "bad_" + c.name + ".json";
  { std::ofstream(path) << c.json; }
  Engine e;
  e.CreateObject("Before");  // whatever stood there goes; nothing of the bad file stays
  e.SetSceneLoader(SceneFileLoader(path));
  try {
    e.LoadScene();
    // Reached only when LoadScene did not throw.
    ADD_FAILURE() << "loaded a bad file";
  } catch (const SceneError& err) {
    EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
    if (std::string(c.jsonPath) != "/") {
      EXPECT_EQ(err.jsonPath(), c.jsonPath) << err.what();
    }
    // The message must name the file as well as the fault.
    EXPECT_NE(std::string(err.what()).find(".json"), std::string::npos) << err.what();
  }
  std::filesystem::remove(path);
  // Empty means that "Before" is gone too: the old scene is not brought back after a failed load.
  EXPECT_TRUE(e.roots().empty());
  EXPECT_TRUE(e.allComponents().empty());
  e.Step();  // the engine still runs
}

INSTANTIATE_TEST_SUITE_P(BadFiles, SceneErrorTest, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A link out of the tree is refused like a ../ path, and a file that is not JSON is refused
// without a word of what it holds.
TEST(SceneTreeTest, LinksOutAndForeignFilesNeverShowTheirContents) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "forgeline_scene_tree";
  fs::remove_all(dir);
  fs::create_directories(dir / "scene" / "prefabs");
  const std::string secret = "hunter2-PRIVATE-KEY";
  std::ofstream(dir / "outside.json") << "{\"root\": {\"name\": \"" << secret << "\"}}";
  // The parser stops inside the string, where it would quote what it read so far.
  std::ofstream(dir / "scene" / "prefabs" / "notes.json")
      << "{\"root\": \"" << secret << " and more\n";
  fs::create_symlink(dir / "outside.json", dir / "scene" / "prefabs" / "link.json");
  const std::pair<const char*, const char*> cases[] = {
      {"prefabs/link.json", "leads outside the scene's folder"},
      {"prefabs/notes.json", "not valid JSON"},
  };
  for (const auto& [prefab, message] : cases) {
    SCOPED_TRACE(prefab);
    const fs::path scene = dir / "scene" / "scene.json";
    std::ofstream(scene) << "{\"objects\": [{\"prefab\": \"" << prefab << "\"}]}";
    Engine e;
    e.SetSceneLoader(SceneFileLoader(scene.string()));
    try {
      e.LoadScene();
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& err) {
      const std::string what = err.what();
      EXPECT_NE(what.find(message), std::string::npos) << what;
      EXPECT_EQ(what.find("hunter2"), std::string::npos) << what;
    }
  }
  fs::remove_all(dir);
}

namespace {

// `levels` objects, each the only child of the one before.
std::string NestedChildren(int levels) {
  // The first loop opens every level and the second closes them in reverse. Two levels give
  // {"objects":[{"name":"n","children":[{"name":"n","children":[]}]}]}.
  std::string json = R"({"objects":[)";
  for (int i = 0; i < levels; ++i) json += R"({"name":"n","children":[)";
  for (int i = 0; i < levels; ++i) json += "]}";
  return json + "]}";
}

// Writes `files` (name, text) into a fresh folder and loads the first one.
std::string LoadError(const std::vector<std::pair<std::string, std::string>>& files) {
  const auto dir = std::filesystem::temp_directory_path() / "forgeline_scene_limits";
  // The folder has a fixed name, so files from an earlier run that broke off are removed before
  // the new ones are written.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // load.
  for (const auto& [name, text] : files) std::ofstream(dir / name) << text;
  Engine e;
  // The first entry is the scene, so the list must not be empty; the others are reached through
  // its prefab references.
  e.SetSceneLoader(SceneFileLoader((dir / files.front().first).string()));
  // Stays empty when the scene loads, so "" means success to the callers.
  std::string error;
  try {
    e.LoadScene();
  } catch (const SceneError& err) {
    error = err.what();
    EXPECT_TRUE(e.roots().empty()) << "a refused file leaves nothing";
  }
  std::filesystem::remove_all(dir);
  return error;
}

}  // namespace

// Nesting and prefab fan-out stop at documented limits with one error, before the stack or the
// memory runs out; the loader's work stays linear in the file up to them.
TEST(SceneLimitsTest, DeepOrExplosiveFilesAreRefused) {
  // A prefab of ten instances of the next, six deep: a million objects from a few lines.
  std::vector<std::pair<std::string, std::string>> fanOut = {
      {"scene.json", R"({"objects":[{"prefab":"p0.json"}]})"}};
  for (int i = 0; i < 6; ++i) {
    std::string children;
    for (int c = 0; c < 10; ++c)
      children +=
          std::string(c ? "," : "") + R"({"prefab":"p)" + std::to_string(i + 1) + R"(.json"})";
    fanOut.push_back({"p" + std::to_string(i) + ".json",
                      R"({"root":{"name":"r","children":[)" + children + "]}}"});
  }
  fanOut.push_back({"p6.json", R"({"root":{"name":"leaf"}})"});

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* message;
  } cases[] = {
      {"100000 levels",
       {{"scene.json", NestedChildren(100'000)}},
       "nested deeper than 256 levels (line 1)"},
      {"100 object levels",
       {{"scene.json", NestedChildren(100)}},
       "objects nested deeper than 64 levels"},
      {"prefab fan-out", fanOut, "more than 100000 objects in one scene load"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(LoadError(c.files).find(c.message), std::string::npos) << LoadError(c.files);
  }
  EXPECT_EQ(LoadError({{"scene.json", NestedChildren(kMaxObjectDepth)}}), "")
      << "the limit itself loads";
}
