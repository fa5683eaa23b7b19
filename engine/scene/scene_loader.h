// Scene files (JSON) into the engine: objects, prefab instances with overrides, references by
// path, templates and assets, all through component reflection. A bad file is refused whole
// with one SceneError naming the file, the JSON path and what was expected.
//
//   engine::Engine e;
//   e.SetSceneLoader(engine::SceneFileLoader("scenes/demo.json"));
//   e.LoadScene();   // throws engine::SceneError on a bad file; nothing of it stays
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/scene/scene_error.h"

namespace engine {

// Limits that no scene file may pass (each gives a SceneError naming the file): the shipped
// scenes nest JSON 13 levels and objects 8, and build about 1,500 objects.
inline constexpr int kMaxJsonDepth = 256;           // arrays and objects inside each other
inline constexpr int kMaxObjectDepth = 64;          // children and prefab roots inside each other
inline constexpr int kMaxObjectsPerLoad = 100'000;  // objects and templates built by one load

// Builds the scene of `path` into `engine`. Call inside a scene build (Engine::LoadScene does);
// on error every object and asset created so far is removed and the SceneError is rethrown.
void LoadSceneFile(Engine& engine, const std::string& path);

// A loader for Engine::SetSceneLoader, so that reloads read the file again.
Engine::SceneLoader SceneFileLoader(std::string path);

}  // namespace engine
