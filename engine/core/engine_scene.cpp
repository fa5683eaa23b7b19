// Scenes: loading through the scene loader, the deferred wake-up of a scene build, clearing.
#include "engine/core/engine.h"

namespace engine {

void Engine::BeginSceneBuild() {
  ++sceneBuildDepth_;
}

void Engine::AbortSceneBuild() {
  sceneBuildDepth_ = 0;
  ClearScene();
}

void Engine::EndSceneBuild() {
  if (--sceneBuildDepth_ > 0) return;
  // Roots may be added by creation handlers: iterate by index over a snapshot count.
  for (size_t i = 0; i < roots_.size(); ++i) {
    GameObject* root = roots_[i];
    if (root->activeSelf_ && !root->activeInHierarchy_) OnHierarchyActivation(*root);
  }
}

void Engine::ClearScene() {
  // By index: a hook may create a service.
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->SceneUnloading();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  clearing_ = true;
  while (!roots_.empty()) DestroyImmediate(*roots_.back());
  while (!templates_.empty()) DestroyImmediate(*templates_.back());
  clearing_ = false;
  ForEachComponentList([](ComponentList& list) { list.Clear(); });
  startQueue_.clear();
  timers_.clear();
  movedWatched_.clear();
  ReapSequences();
}

void Engine::LoadScene() {
  ClearScene();
  ++sceneLoads_;
  if (!sceneLoader_) return;
  BeginSceneBuild();
  try {
    sceneLoader_(*this);
  } catch (...) {
    AbortSceneBuild();  // nothing half-built runs
    throw;
  }
  EndSceneBuild();
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->SceneLoaded();
}

}  // namespace engine
