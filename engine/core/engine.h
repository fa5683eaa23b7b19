// Engine: owns the scene's objects, the clock, the services and the preference store, and runs
// the frame (docs/frame.md). One engine is current at a time (Engine::Current()); components
// reach it through their object.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_list.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "engine/core/service.h"
#include "engine/core/time.h"

namespace engine {

class PrefStore;

// The engine holds the store by its declaration alone, so that the core never includes the
// store's module; the store's module defines these three (engine/prefs/engine_store.cpp).
struct PrefStoreDeleter {
  PrefStoreDeleter() = default;
  PrefStoreDeleter(std::default_delete<PrefStore>) {}  // from a store made by make_unique
  void operator()(PrefStore* store) const;
};
using PrefStorePtr = std::unique_ptr<PrefStore, PrefStoreDeleter>;
PrefStorePtr MakeMemoryPrefStore();  // an empty store in memory
bool CommitPrefs(PrefStore& store);  // PrefStore::Commit

struct EngineConfig {
  int targetFrameRate = 60;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  uint64_t seed = 1;
};

class Engine {
 public:
  // With an empty store in memory, or with `prefs` (null: an empty one).
  explicit Engine(EngineConfig config = {});
  Engine(EngineConfig config, PrefStorePtr prefs);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that the running code belongs to (the last one constructed and not destroyed).
  static Engine* Current();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  PrefStore& prefs() { return *prefs_; }
  const PrefStore& prefs() const { return *prefs_; }

  template <class S>
  S& Get();
  template <class S>
  S* Find() const;
  const std::vector<std::unique_ptr<Service>>& services() const { return services_; }

  // --- objects ---------------------------------------------------------------------------
  // A new active object at the scene root (or under `parent`), with only a Transform.
  GameObject& CreateObject(std::string_view name, Transform* parent = nullptr);
  // A new object outside the scene (a template: never updated, never found by lookups).
  GameObject& CreateTemplate(std::string_view name);
  // Deep copy of `original` and its descendants with every component and reflected field.
  // References into the copied subtree point to the copies; others stay. The copy keeps the
  // original's active flags; an active copy runs its creation handlers before this returns.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  // Takes effect at the end of the frame; the object and its descendants stop receiving calls
  // at once.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  void DestroyImmediate(GameObject& object);

  const std::vector<GameObject*>& roots() const { return roots_; }
  // "/A/B/C" from the scene root; null when nothing is there.
  GameObject* FindObject(std::string_view path) const;
  // Active components of type T in the scene, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  template <class T>
  T* FindObjectOfType() const;
  // The same walk without a list: fn(T&) for each, in creation order. fn must not create or
  // destroy components.
  template <class T, class Fn>
  void ForEachObjectOfType(Fn&& fn) const;
  // Every component of the scene (templates excluded), in creation order.
  const ComponentList& allComponents() const { return allComponents_; }
  // The live components (enabled, in active objects, not destroyed) of `type` and its subtypes,
  // in creation order, kept up to date from the first query on: the lists that the per-frame
  // walks over one kind of component (animators, the renderer's cameras and rigs) follow.
  const ComponentList& LiveComponentsOfType(const TypeInfo& type) const;
  // fn(T&) for each live T in creation order, as a stage walks: a T that becomes live behind the
  // walk's cursor is reached in the same pass unless it woke during the pass (that one waits
  // for the next). fn may create, activate and destroy.
  template <class T, class Fn>
  void WalkLive(Fn&& fn);
  size_t objectCount() const { return objectCount_; }

  // --- the frame ---------------------------------------------------------------------------
  // One frame at the next tick of the headless clock (frame n at n / targetFrameRate s).
  void Step();
  // One frame at wall-clock time `seconds` since start (the window front end).
  void StepTo(double seconds);
  // Runs frames of the headless clock until `seconds` of simulated time have passed.
  void RunFor(double seconds);

  // Wall-clock time each stage of the last frame took (for the debug overlay; never read by the
  // simulation, so it does not affect determinism).
  static constexpr int kStageCount = 10;
  static const char* StageName(int stage);
  const std::array<double, kStageCount>& lastStageMicros() const { return stageMicros_; }

  // --- scenes ------------------------------------------------------------------------------
  // The function that fills the engine with the scene (the scene loader, set by the app).
  using SceneLoader = std::function<void(Engine&)>;
  void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  // Loads the scene now (at start-up): destroys what is there and calls the loader.
  void LoadScene();
  // Reload at the end of this frame, after the store's commit; several requests give one.
  void RequestSceneReload() { reloadRequested_ = true; }
  bool reloadPending() const { return reloadRequested_; }
  int sceneLoadCount() const { return sceneLoads_; }
  // Destroys every object of the scene and every template at once.
  void ClearScene();

  // Creation handlers deferred while a scene is being built, so that the loader can finish
  // wiring before any Awake runs; EndSceneBuild runs them in scene order.
  void BeginSceneBuild();
  void EndSceneBuild();
  // Drops an unfinished build (after a loader error) together with everything in the scene.
  void AbortSceneBuild();

  // Transforms that asked for their next pose change (Transform::WatchWorldPose) and had it
  // since the last call, in the order they moved; the list is the caller's to empty. A handle
  // may resolve to null (destroyed since).
  std::vector<Ref<Transform>>& TakeMovedWatched() { return movedWatched_; }
  void NoteWatchedMove(Transform& t) { movedWatched_.emplace_back(&t); }

  // --- internals used by GameObject / Component -------------------------------------------
  void RegisterComponent(Component& c);
  void OnHierarchyActivation(GameObject& object);
  void OnHierarchyDeactivation(GameObject& object);
  void SetComponentEnabled(Component& c, bool enabled);
  void AddTimer(Component& owner, const OpInfo& op, double delay, double period);
  void CancelTimers(const Component& owner, const OpInfo* op);
  bool HasTimer(const Component& owner, const OpInfo& op) const;
  void AddSequence(Component& owner, Sequence sequence);
  void DetachRoot(GameObject& object);
  void AttachRoot(GameObject& object, int index = -1);

 private:
  struct Timer {
    HandleId owner;
    const OpInfo* op;
    double due;
    double period;  // < 0: runs once
    uint64_t lastRunFrame = 0;
    bool done = false;
  };
  struct RunningSequence {
    HandleId owner;
    Sequence::Handle handle;
    bool ended = false;  // owner deactivated or destroyed: freed at the next safe point
  };

  void BeginFrame(double frameTime);
  void RunPendingStarts();
  void RunFixedSteps();
  template <class Fn>
  void ForEachLive(ComponentList& list, Fn&& fn);
  void RunTimers();
  void RunSequences();
  void EndFrame();
  void FlushDestroys();
  void TidyLists();
  // Every component list the engine keeps (all, by type, live by type, the frame's), so that a
  // pass over them all cannot miss one.
  template <class F>
  void ForEachComponentList(F&& f) {
    f(allComponents_);
    for (TypedList& typed : typedLists_) f(typed.components);
    for (TypedList& typed : liveTypedLists_) f(typed.components);
    f(updateList_);
    f(fixedList_);
    f(lateList_);
  }

  void Awaken(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  // The live lists a component is in while live: its stages' and its types'.
  void JoinLiveLists(Component& c);
  void LeaveLiveLists(Component& c);
  // Clears `live_` and the component leaves the live lists (OnDisable is the caller's).
  void StopLive(Component& c);
  void EndSequencesOf(const GameObject& object);
  void MarkDestroyed(GameObject& object);
  void DeleteObject(GameObject* object);
  void ForgetComponent(Component* c);
  void ReapSequences();
  // Objects are made and freed only here (object_storage.cpp): the room of freed ones is reused.
  // `components` and `children`: what the new object will hold, so that it gets kept room that
  // fits.
  GameObject* NewObject(std::string_view name, size_t components = 0, size_t children = 0);
  void FreeObject(GameObject* object);
  // Hands the room of a freed component's list fields to the spare lists (before it is deleted).
  static void KeepListRoom(Component& component);
  GameObject& CopyTree(const GameObject& original, Transform* parent);
  void WakeCopy(GameObject& copy, Transform* parent);
  GameObject& CloneTree(const GameObject& src, Transform* parent,
                        std::vector<std::pair<const Object*, Object*>>& map);

  // The scene's components of one type, kept up to date from its first query on, so that the
  // lookups by type walk only those. Entries are nulled like allComponents_'s.
  struct TypedList {
    const TypeInfo* type;
    ComponentList components;
  };
  const ComponentList& ComponentsOfType(const TypeInfo& type) const;
  ComponentList& LiveListOfType(const TypeInfo& type) const;
  template <class T>
  const ComponentList& CandidatesFor() const {
    if constexpr (HasOwnTypeInfo<T>)
      return ComponentsOfType(T::StaticType());
    else
      return allComponents_;
  }
  static size_t NextServiceSlot();
  template <class S>
  static size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
  }

  EngineConfig config_;
  Time time_;
  Random random_;
  PrefStorePtr prefs_;
  std::vector<std::unique_ptr<Service>> services_;
  std::vector<Service*> servicesBySlot_;  // by ServiceSlot<S>(); null where none was made

  std::vector<GameObject*> roots_;
  std::vector<GameObject*> templates_;
  size_t objectCount_ = 0;
  ComponentList allComponents_;                      // by creation index
  mutable std::deque<TypedList> typedLists_;         // a deque: a new type never moves the others
  mutable std::deque<TypedList> liveTypedLists_;     // live ones, by creation index
  ComponentList updateList_, fixedList_, lateList_;  // live ones, by wake index
  std::vector<Component*> startQueue_;
  std::vector<Ref<Transform>> movedWatched_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<GameObject*> flushingObjects_;  // FlushDestroys' scratch
  std::vector<Component*> flushingComponents_;
  std::vector<Timer> timers_;
  std::vector<RunningSequence> sequences_;
  uint64_t nextCreationIndex_ = 1;
  uint64_t nextWakeIndex_ = 1;
  int sceneBuildDepth_ = 0;
  std::vector<GameObject*> deferredAwake_;

  std::array<double, kStageCount> stageMicros_{};
  SceneLoader sceneLoader_;
  bool runningSequence_ = false;
  bool clearing_ = false;       // ClearScene: lists are emptied wholesale
  bool batchDeleting_ = false;  // FlushDestroys: frees wait until the lists are compacted
  std::vector<GameObject*> deferredDeletes_;
  std::vector<std::unique_ptr<Component>> freedComponents_;  // FlushDestroys' scratch
  std::vector<GameObjectParts> spareParts_;                  // of freed objects, for the next ones
  std::vector<std::pair<const Object*, Object*>> cloneMap_;  // CopyTree's scratch
  std::vector<GameObject*> cloneStack_;
  std::vector<Transform*> deletingChildren_;  // DeleteObject's scratch
  bool reloadRequested_ = false;
  bool warnedStepCap_ = false;  // the per-frame cap on physics steps was said once
  int sceneLoads_ = 0;
  Engine* previousCurrent_ = nullptr;

  friend class GameObject;
};

template <class S>
S& Engine::Get() {
  if (S* s = Find<S>()) return *s;
  const size_t slot = ServiceSlot<S>();
  services_.push_back(std::make_unique<S>(*this));
  if (servicesBySlot_.size() <= slot) servicesBySlot_.resize(slot + 1, nullptr);
  servicesBySlot_[slot] = services_.back().get();
  return static_cast<S&>(*services_.back());
}

template <class S>
S* Engine::Find() const {
  const size_t slot = ServiceSlot<S>();
  return slot < servicesBySlot_.size() ? static_cast<S*>(servicesBySlot_[slot]) : nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> out;
  ForEachObjectOfType<T>([&out](T& t) { out.push_back(&t); });
  return out;
}

template <class T, class Fn>
void Engine::ForEachObjectOfType(Fn&& fn) const {
  for (Component* c : CandidatesFor<T>()) {
    if (!c || c->destroyPending() || !c->gameObject().activeInHierarchy()) continue;
    if (T* t = ComponentCast<T>(c)) fn(*t);
  }
}

template <class T, class Fn>
void Engine::WalkLive(Fn&& fn) {
  const uint64_t wokenBefore = nextWakeIndex_;
  LiveListOfType(T::StaticType()).Walk([&](Component& c) {
    if (c.wakeIndex_ < wokenBefore && c.live_ && !c.destroyPending_)
      if (T* t = ComponentCast<T>(&c)) fn(*t);
  });
}

template <class T>
T* Engine::FindObjectOfType() const {
  for (Component* c : CandidatesFor<T>()) {
    if (!c || c->destroyPending() || !c->gameObject().activeInHierarchy()) continue;
    if (T* t = ComponentCast<T>(c)) return t;
  }
  return nullptr;
}

}  // namespace engine
