// Media assets and renderer data: load-time checks and material swaps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/asset_library.h"
#include "engine/core/engine.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "engine/media/sprite.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_loader.h"

using namespace engine;

TEST(MediaAssetsTest, SpriteImageIsFoundNextToItsSceneFileAndChecked) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "forgeline_sprite_test";
  fs::create_directories(dir / "sprites");
  // Binary mode keeps the \r\n of the signature from being translated on platforms that do so.
  // Only filler follows the signature, so acceptance here does not depend on a decodable image.
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // sprite is checked.
  std::ofstream(dir / "sprites" / "emoji.png", std::ios::binary) << "\x89PNG\r\n\x1a\n....";
  std::ofstream(dir / "sprites" / "fake.png", std::ios::binary) << "GIF89a..";
  // A directory with a fitting name: the path exists, yet it has to be reported as "no file".
  fs::create_directories(dir / "sprites" / "folder.png");
  struct Case {
    const char* image;
    const char* problem;  // a fragment of the error; empty: accepted
  } cases[] = {
      {"", ""},  // the built-in shape
      {"sprites/emoji.png", ""},
      {"sprites/missing.png", "no file"},
      {"sprites/fake.png", "not a PNG"},
      {"sprites/folder.png", "no file"},
      {"../secret.png", "'..'"},
      {"sprites/../../x.png", "'..'"},
      {"/etc/passwd.png", "relative"},
      {"C:/x.png", "relative"},
      {"sprites\\x.png", "relative"},
      {"sprites/emoji.jpg", ".png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    Engine e;
    auto s = std::make_shared<Sprite>();
    s->name = "s";
    s->image = c.image;
    // The sprite is added together with the path of its scene file, because a relative image is
    // looked up from that file's folder. This must come before OnLoaded. No scene.json is written
    // in this test; only its path matters.
    e.Get<AssetLibrary>().Add("sprites", s, (dir / "scene.json").string());
    std::string error = s->OnLoaded();
    if (*c.problem == 0) {
      EXPECT_EQ(error, "");
      // The resolved path stays empty exactly when no image was named, which is how the built-in
      // shape differs from a file that was found.
      EXPECT_EQ(s->imagePath().empty(), *c.image == 0);
    } else {
      EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
  }
}

// A scene's asset files lie inside the scene's folder tree: the path cannot climb out, and a
// link on the way cannot lead out either. Refused with one error naming the file and the entry.
TEST(MediaAssetsTest, AssetFilesOfASceneStayInsideItsFolderTree) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "forgeline_asset_tree";
  // Leftovers of an interrupted run must go first: create_symlink throws if the link already
  // exists.
  fs::remove_all(dir);
  const fs::path scene = dir / "scene";
  fs::create_directories(scene / "models");
  fs::create_directories(scene / "other");
  fs::create_directories(dir / "outside");
  // The files outside really exist, so their refusal cannot come from a missing file.
  for (const fs::path& file : {scene / "models" / "box.gltf", scene / "other" / "box.gltf",
                               dir / "outside" / "box.gltf", dir / "outside" / "tone.wav"})
    std::ofstream(file) << "{}";
  // Links as such are allowed: this one ends inside the scene folder and loads. The next one and
  // the linked directory lead out although their paths contain no "..", so checking the text of
  // the path is not enough; the links have to be resolved.
  fs::create_symlink(scene / "other" / "box.gltf", scene / "models" / "in_link.gltf");
  fs::create_symlink(dir / "outside" / "box.gltf", scene / "models" / "out_link.gltf");
  fs::create_directory_symlink(dir / "outside", scene / "linked");
  const std::string outsideFile = (dir / "outside" / "box.gltf").string();
  struct Case {
    const char* kind;
    std::string file;
    const char* problem;  // a fragment of the error; empty: the scene loads
  } cases[] = {
      {"models", "models/box.gltf", ""},
      {"models", "models/in_link.gltf", ""},
      {"models", "models/out_link.gltf", "leads outside the scene's folder"},
      {"models", "linked/box.gltf", "leads outside the scene's folder"},
      {"clips", "linked/tone.wav", "leads outside the scene's folder"},
      {"models", "../outside/box.gltf", "must not contain '..'"},
      {"models", "models/../../outside/box.gltf", "must not contain '..'"},
      {"models", outsideFile, "must be a relative path"},
  };
  const std::string path = (scene / "scene.json").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case overwrites the same scene file with a single asset, for example {"assets":
    // {"models": [{"name": "A", "file": "models/box.gltf"}]}, "objects": []}. The temporary stream
    // is closed by the end of the statement, before the loader reads the file.
    std::ofstream(path) << R"({"assets": {")" << c.kind << R"(": [{"name": "A", "file": ")"
                        << c.file << R"("}]}, "objects": []})";
    Engine e;
    e.SetSceneLoader(SceneFileLoader(path));
    if (*c.problem == 0) {
      EXPECT_NO_THROW(e.LoadScene());
      continue;
    }
    // Reaching the line after LoadScene means the bad path was accepted. An exception of another
    // type is not caught here and fails the test as well.
    try {
      e.LoadScene();
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& err) {
      EXPECT_EQ(err.file(), path);
      // The list index is always 0 as each scene holds one asset, so a refused model is reported
      // at /assets/models/0.
      EXPECT_EQ(err.jsonPath(), std::string("/assets/") + c.kind + "/0");
      EXPECT_NE(err.detail().find(c.problem), std::string::npos) << err.what();
      EXPECT_NE(err.detail().find(c.file), std::string::npos) << err.what();
    }
  }
  fs::remove_all(dir);
}

TEST(MediaAssetsTest, ColoursAndSizesOutOfRangeAreRefused) {
  Material m;
  // The default material passes, so the refusal below is due to the red of 1.2 alone.
  EXPECT_EQ(m.OnLoaded(), "");
  m.color = {1.2f, 0, 0, 1};
  EXPECT_NE(m.OnLoaded().find("color"), std::string::npos);
  Sprite s;
  s.size = {0, 1};
  EXPECT_NE(s.OnLoaded(), "");
}

TEST(MediaAssetsTest, AssetKindsAndComponentsAreRegistered) {
  for (const char* kind : {"materials", "sprites"})
    EXPECT_NE(registry::FindAssetKind(kind), nullptr) << kind;
  for (const char* type : {"MeshRenderer", "SkinnedMeshRenderer", "SpriteRenderer",
                           "ParticleSystem", "Camera", "Light"})
    EXPECT_NE(registry::FindComponent(type), nullptr) << type;
  // The renderer's list is reflected (the scene fills it, the dump prints it).
  EXPECT_NE(SkinnedMeshRenderer::StaticType().FindField("materials"), nullptr);
}

TEST(MediaAssetsTest, SetAllMaterialsKeepsTheListLength) {
  Engine e;
  auto& r = e.CreateObject("part").AddComponent<SkinnedMeshRenderer>();
  auto wood = std::make_shared<Material>();
  auto iron = std::make_shared<Material>();
  // The last slot is an empty reference: it must be filled like the others, neither skipped nor
  // dropped from the list.
  r.materials = {AssetRef<Material>(wood), AssetRef<Material>(wood), AssetRef<Material>()};
  r.SetAllMaterials(AssetRef<Material>(iron));
  ASSERT_EQ(r.sharedMaterials().size(), 3u);
  for (const auto& m : r.sharedMaterials()) EXPECT_EQ(m.get(), iron.get());
}

TEST(MediaAssetsTest, CameraValidateNamesBadClipPlanes) {
  Engine e;
  auto& cam = e.CreateObject("cam").AddComponent<Camera>();
  EXPECT_EQ(cam.Validate(), "");
  // Each plane is a plausible distance by itself; the pair is refused because near (10) lies
  // beyond far (5).
  cam.nearClip = 10;
  cam.farClip = 5;
  EXPECT_NE(cam.Validate().find("clip"), std::string::npos);
}
