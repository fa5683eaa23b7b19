// A bad scene file is refused whole, with the file, the JSON path and what was expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/scene_loader.h"
#include "scene_test_types.h"

using namespace engine;

namespace {
const std::string kFixtures = std::string(FORGELINE_SOURCE_DIR) + "/tests/engine/scene/fixtures/";

struct BadCase {
  const char* name;
  const char* json;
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
    {"wrong_component", R"({"objects":[{"name":"A","components":[{"type":"Probe","buddy":"/B"}]},{"name":"B"}]})",
     "/objects/0/components/0/buddy", "has no Probe component"},
    {"missing_asset", R"({"objects":[{"name":"A","components":[{"type":"Probe","paint":"Gold"}]}]})",
     "/objects/0/components/0/paint", "no paints asset named \"Gold\""},
    {"bad_asset_value", R"({"assets":{"paints":[{"name":"P","gloss":-1}]},"objects":[]})",
     "/assets/paints/0", "gloss must not be negative"},
    {"unknown_asset_kind", R"({"assets":{"paintz":[]},"objects":[]})", "/assets/paintz", "unknown asset kind"},
    {"child_index", R"({"objects":[{"name":"A","components":[{"type":"NeedsTwoChildren"}],"children":[{"name":"c"}]}]})",
     "/objects/0/components/0", "needs children 0 and 1 (has 1)"},
    {"missing_prefab", R"({"objects":[{"prefab":"prefabs/none.json"}]})", "/", "cannot use the file: cannot open it"},
    {"bad_override_path", R"({"objects":[{"prefab":"prefabs/note.json","overrides":{"Nope":{}}}]})",
     "/objects/0/overrides/Nope", "no object \"Nope\""},
    {"unknown_key", R"({"objects":[{"nmae":"A"}]})", "/objects/0/nmae", "unknown key \"nmae\""},
    {"bad_vector", R"({"objects":[{"name":"A","position":[1,2]}]})", "/objects/0/position", "expected an array of 3 numbers"},
    {"bad_colour", R"({"objects":[{"name":"A","components":[{"type":"Probe","tint":"red"}]}]})",
     "/objects/0/components/0/tint", "expected a colour"},
};

class SceneErrorTest : public testing::TestWithParam<BadCase> {};
}  // namespace

TEST_P(SceneErrorTest, RefusesTheFileWithOneClearMessage) {
  const BadCase& c = GetParam();
  std::string path = kFixtures + "bad_" + c.name + ".json";
  { std::ofstream(path) << c.json; }
  Engine e;
  e.CreateObject("Before");  // whatever stood there goes; nothing of the bad file stays
  e.SetSceneLoader(SceneFileLoader(path));
  try {
    e.LoadScene();
    ADD_FAILURE() << "loaded a bad file";
  } catch (const SceneError& err) {
    EXPECT_NE(std::string(err.what()).find(c.message), std::string::npos) << err.what();
    if (std::string(c.jsonPath) != "/") {
      EXPECT_EQ(err.jsonPath(), c.jsonPath) << err.what();
    }
    EXPECT_NE(std::string(err.what()).find(".json"), std::string::npos) << err.what();
  }
  std::filesystem::remove(path);
  EXPECT_TRUE(e.roots().empty());
  EXPECT_TRUE(e.allComponents().empty());
  e.Step();  // the engine still runs
}

INSTANTIATE_TEST_SUITE_P(BadFiles, SceneErrorTest, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });
