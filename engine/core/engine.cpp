// The frame, the lifecycle, timers, sequences, Instantiate and deferred destruction.
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "engine/prefs/pref_store.h"

namespace engine {
namespace {
Engine* gCurrent = nullptr;

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}
}  // namespace

namespace detail {
double CurrentTime() {
  return gCurrent ? gCurrent->time().time : 0.0;
}
uint64_t CurrentFrame() {
  return gCurrent ? gCurrent->time().frameCount : 0;
}
float CurrentFixedDeltaTime() {
  return gCurrent ? gCurrent->time().fixedDeltaTime : 0.02f;
}
}  // namespace detail

namespace {
// By index, not iterator: a hook may create a service (Engine::Get) and grow the list.
template <class... A>
void EachService(std::vector<std::unique_ptr<Service>>& services, void (Service::*hook)(A...),
                 A... args) {
  for (size_t i = 0; i < services.size(); ++i) (services[i].get()->*hook)(args...);
}
}  // namespace

Engine* Engine::Current() {
  return gCurrent;
}

Engine::Engine(EngineConfig config) : Engine(config, nullptr) {}

Engine::Engine(EngineConfig config, std::unique_ptr<PrefStore> prefs)
    : config_(config),
      random_(config.seed),
      prefs_(prefs ? std::move(prefs) : std::make_unique<PrefStore>()) {
  time_.targetFrameRate = config.targetFrameRate;
  time_.fixedDeltaTime = config.fixedDeltaTime;
  time_.maximumDeltaTime = config.maximumDeltaTime;
  previousCurrent_ = gCurrent;
  gCurrent = this;
}

Engine::~Engine() {
  ClearScene();
  prefs_->Commit();
  // Last made first; a service going away is no longer found by the ones still there.
  while (!services_.empty()) {
    std::replace(servicesBySlot_.begin(), servicesBySlot_.end(), services_.back().get(),
                 static_cast<Service*>(nullptr));
    services_.pop_back();
  }
  gCurrent = previousCurrent_;
}

// --- objects -------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  GameObject* object = NewObject(name);
  ++objectCount_;
  if (parent) {
    object->isTemplate_ = parent->gameObject().isTemplate();
    object->transform_->parent_ = parent;
    parent->children_.push_back(object->transform_);
  } else {
    roots_.push_back(object);
  }
  RegisterComponent(*object->transform_);
  if (!object->isTemplate_ && sceneBuildDepth_ == 0 &&
      (!parent || parent->gameObject().activeInHierarchy()))
    OnHierarchyActivation(*object);
  return *object;
}

GameObject& Engine::CreateTemplate(std::string name) {
  GameObject* object = NewObject(name);
  ++objectCount_;
  object->isTemplate_ = true;
  templates_.push_back(object);
  return *object;
}

void Engine::DetachRoot(GameObject& object) {
  EraseValue(roots_, &object);
  EraseValue(templates_, &object);
}

void Engine::AttachRoot(GameObject& object, int index) {
  auto& list = object.isTemplate() ? templates_ : roots_;
  if (index < 0 || index > static_cast<int>(list.size()))
    list.push_back(&object);
  else
    list.insert(list.begin() + index, &object);
}

// Creation: the component takes its place in the stage order (wake order) and runs Awake.
void Engine::Awaken(Component& c) {
  c.awoken_ = true;
  c.wakeIndex_ = nextWakeIndex_++;
  c.Awake();
}

void Engine::RegisterComponent(Component& c) {
  c.creationIndex_ = nextCreationIndex_++;
  if (c.gameObject().isTemplate()) return;
  allComponents_.Insert(c.creationIndex_, &c);
  for (TypedList& typed : typedLists_)
    if (c.type().IsA(*typed.type)) typed.components.Insert(c.creationIndex_, &c);
  GameObject& o = c.gameObject();
  if (o.activeInHierarchy() && sceneBuildDepth_ == 0) {
    Awaken(c);  // added to a live object: it wakes up at once
    if (c.enabled_ && !c.destroyPending_) EnableComponent(c);
  }
}

const ComponentList& Engine::ComponentsOfType(const TypeInfo& type) const {
  for (const TypedList& typed : typedLists_)
    if (typed.type == &type) return typed.components;
  TypedList& typed = typedLists_.emplace_back(TypedList{&type, {}});
  for (Component* c : allComponents_)
    if (c->type().IsA(type)) typed.components.Insert(c->creationIndex_, c);
  return typed.components;
}

ComponentList& Engine::LiveListOfType(const TypeInfo& type) const {
  for (TypedList& typed : liveTypedLists_)
    if (typed.type == &type) return typed.components;
  TypedList& typed = liveTypedLists_.emplace_back(TypedList{&type, {}});
  for (Component* c : allComponents_)
    if (c->live_ && c->type().IsA(type)) typed.components.Insert(c->creationIndex_, c);
  return typed.components;
}

const ComponentList& Engine::LiveComponentsOfType(const TypeInfo& type) const {
  return LiveListOfType(type);
}

size_t Engine::NextServiceSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

GameObject* Engine::FindObject(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->name != first || root->destroyPending_) continue;
    if (slash == std::string_view::npos) return root;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// --- activation ----------------------------------------------------------------------------

void Engine::OnHierarchyActivation(GameObject& object) {
  if (object.isTemplate_ || object.destroyPending_ || !object.activeSelf_) return;
  object.activeInHierarchy_ = true;
  // Components may add components or children while waking: iterate by index.
  for (size_t i = 0; i < object.componentView_.size(); ++i) {
    Component& c = *object.componentView_[i];
    if (c.destroyPending_) continue;
    if (!c.awoken_) Awaken(c);
    if (c.enabled_ && !c.live_ && object.activeInHierarchy_ && !c.destroyPending_)
      EnableComponent(c);
  }
  if (!object.activeInHierarchy_) return;  // a handler deactivated it again
  auto& children = object.transform_->children_;
  for (size_t i = 0; i < children.size(); ++i) {
    GameObject& child = children[i]->gameObject();
    if (child.activeSelf_ && !child.activeInHierarchy_) OnHierarchyActivation(child);
  }
}

void Engine::OnHierarchyDeactivation(GameObject& object) {
  if (!object.activeInHierarchy_) return;
  object.activeInHierarchy_ = false;
  for (Component* c : object.componentView_)
    if (c->live_) DisableComponent(*c);
  EndSequencesOf(object);
  auto& children = object.transform_->children_;
  for (size_t i = 0; i < children.size(); ++i) OnHierarchyDeactivation(children[i]->gameObject());
}

void Engine::JoinLiveLists(Component& c) {
  if (c.gameObject().isTemplate_) return;
  const uint32_t h = c.type().handlers;
  if (h & kHandlesUpdate) updateList_.Insert(c.wakeIndex_, &c);
  if (h & kHandlesFixedUpdate) fixedList_.Insert(c.wakeIndex_, &c);
  if (h & kHandlesLateUpdate) lateList_.Insert(c.wakeIndex_, &c);
  for (TypedList& typed : liveTypedLists_)
    if (c.type().IsA(*typed.type)) typed.components.Insert(c.creationIndex_, &c);
}

void Engine::LeaveLiveLists(Component& c) {
  const uint32_t h = c.type().handlers;
  if (h & kHandlesUpdate) updateList_.Remove(c.wakeIndex_);
  if (h & kHandlesFixedUpdate) fixedList_.Remove(c.wakeIndex_);
  if (h & kHandlesLateUpdate) lateList_.Remove(c.wakeIndex_);
  for (TypedList& typed : liveTypedLists_)
    if (c.type().IsA(*typed.type)) typed.components.Remove(c.creationIndex_);
}

void Engine::StopLive(Component& c) {
  c.live_ = false;
  if (!clearing_) LeaveLiveLists(c);
}

void Engine::EnableComponent(Component& c) {
  c.live_ = true;
  JoinLiveLists(c);
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
  c.OnEnable();
}

void Engine::DisableComponent(Component& c) {
  StopLive(c);
  c.OnDisable();
}

void Engine::SetComponentEnabled(Component& c, bool enabled) {
  c.enabled_ = enabled;
  if (!c.gameObject().activeInHierarchy() || c.destroyPending_ || !c.awoken_) return;
  if (enabled && !c.live_)
    EnableComponent(c);
  else if (!enabled && c.live_)
    DisableComponent(c);
}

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

// --- Instantiate ---------------------------------------------------------------------------

namespace {
using ObjectMap = std::vector<std::pair<const Object*, Object*>>;

Object* Mapped(const ObjectMap& map, Object* from) {
  // The map is sorted by source pointer.
  auto it = std::lower_bound(map.begin(), map.end(), from,
                             [](const auto& e, const Object* o) { return e.first < o; });
  return it != map.end() && it->first == from ? it->second : nullptr;
}

void RemapValue(const ValueType& type, void* value, const ObjectMap& map) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
      if (Object* target = type.refGet(value))
        if (Object* copy = Mapped(map, target)) type.refSet(value, copy);
      break;
    case ValueKind::List: {
      size_t n = type.size(value);
      for (size_t i = 0; i < n; ++i) RemapValue(*type.element, type.at(value, i), map);
      break;
    }
    case ValueKind::Record:
      for (const FieldInfo& f : type.targetType().fields)
        RemapValue(*f.type, f.address(value), map);
      break;
    default:
      break;
  }
}
}  // namespace

GameObject& Engine::CloneTree(const GameObject& src, Transform* parent, ObjectMap& map) {
  GameObject* copy =
      NewObject(src.name, src.componentView_.size(), src.transform_->children_.size());
  ++objectCount_;
  copy->tag = src.tag;
  copy->activeSelf_ = src.activeSelf_;
  Transform& t = *copy->transform_;
  const Transform& st = *src.transform_;
  t.localPosition_ = st.localPosition_;
  t.localRotation_ = st.localRotation_;
  t.localScale_ = st.localScale_;
  if (parent) {
    copy->isTemplate_ = parent->gameObject().isTemplate();
    t.parent_ = parent;
    parent->children_.push_back(&t);
  } else {
    roots_.push_back(copy);
  }
  map.emplace_back(&src, copy);
  map.emplace_back(src.transform_, copy->transform_);
  RegisterComponent(t);
  // Room for the whole copy at once (no-ops on the room of a freed object's lists).
  copy->componentView_.reserve(src.componentView_.size());
  copy->components_.reserve(src.componentView_.size());
  t.children_.reserve(st.children_.size());
  for (size_t i = 1; i < src.componentView_.size(); ++i) {
    const Component& sc = *src.componentView_[i];
    if (sc.destroyPending_) continue;
    const TypeInfo& type = sc.type();
    std::unique_ptr<Component> c(type.createComponent());
    c->gameObject_ = copy;
    c->enabled_ = sc.enabled_;
    for (const FieldInfo& f : type.fields)
      f.type->copy(f.address(const_cast<Component*>(&sc)), f.address(c.get()));
    map.emplace_back(&sc, c.get());
    copy->componentView_.push_back(c.get());
    copy->components_.push_back(std::move(c));
  }
  for (Transform* child : st.children_) {
    if (child->gameObject().destroyPending_) continue;
    CloneTree(child->gameObject(), &t, map);
  }
  return *copy;
}

GameObject& Engine::CopyTree(const GameObject& original, Transform* parent) {
  // The scratch lists are taken, not borrowed, so that a nested copy would find its own.
  ObjectMap map = std::move(cloneMap_);
  map.clear();
  GameObject& copy = CloneTree(original, parent, map);
  std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [from, to] : map) {
    auto* c = dynamic_cast<Component*>(to);
    if (!c || c == &c->gameObject().transform()) continue;
    for (const FieldInfo& f : c->type().fields) RemapValue(*f.type, f.address(c), map);
  }
  // Components of the copy register in tree order (their creation order); none wakes yet.
  ++sceneBuildDepth_;
  std::vector<GameObject*> stack = std::move(cloneStack_);
  stack.assign(1, &copy);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (size_t i = 1; i < o->componentView_.size(); ++i) RegisterComponent(*o->componentView_[i]);
    auto& ch = o->transform_->children_;
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  --sceneBuildDepth_;
  cloneMap_ = std::move(map);
  cloneStack_ = std::move(stack);
  return copy;
}

void Engine::WakeCopy(GameObject& copy, Transform* parent) {
  // While a scene is being built, the build's end wakes everything in scene order.
  if (sceneBuildDepth_ == 0 && !copy.isTemplate_ && copy.activeSelf_ &&
      (!parent || parent->gameObject().activeInHierarchy()))
    OnHierarchyActivation(copy);
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
  GameObject& copy = CopyTree(original, parent);
  WakeCopy(copy, parent);
  return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
  GameObject& copy = CopyTree(original, parent);
  // Placed before it wakes, so creation handlers see its final pose.
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  WakeCopy(copy, parent);
  return copy;
}

// --- destruction ---------------------------------------------------------------------------

void Engine::MarkDestroyed(GameObject& object) {
  object.destroyPending_ = true;
  for (Component* c : object.componentView_) c->destroyPending_ = true;
  for (Transform* child : object.transform_->children_) MarkDestroyed(child->gameObject());
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  MarkDestroyed(object);
  destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
  if (&component == &component.gameObject().transform()) {
    Destroy(component.gameObject());
    return;
  }
  if (component.destroyPending_) return;
  component.destroyPending_ = true;
  componentDestroyQueue_.push_back(&component);
}

void Engine::DestroyImmediate(GameObject& object) {
  if (!object.destroyPending_) MarkDestroyed(object);
  EraseValue(destroyQueue_, &object);
  DeleteObject(&object);
}

void Engine::EndSequencesOf(const GameObject& object) {
  for (RunningSequence& s : sequences_) {
    if (!s.handle) continue;
    Object* owner = detail::ResolveHandle(s.owner);
    auto* c = static_cast<Component*>(owner);
    if (!c || &c->gameObject() == &object) s.ended = true;
  }
}

void Engine::DeleteObject(GameObject* object) {
  // Handlers first (children before parents, as the hierarchy unwinds), then the memory.
  // The children as they are now (handlers may change the list), on a scratch stack that the
  // recursion shares.
  const auto& children = object->transform_->children_;
  const size_t first = deletingChildren_.size();
  deletingChildren_.insert(deletingChildren_.end(), children.begin(), children.end());
  const size_t last = deletingChildren_.size();
  for (size_t i = first; i < last; ++i) DeleteObject(&deletingChildren_[i]->gameObject());
  deletingChildren_.resize(first);
  for (Component* c : object->componentView_) {
    if (c->live_) {
      StopLive(*c);
      c->OnDisable();
    }
  }
  for (Component* c : object->componentView_)
    if (c->awoken_) c->OnDestroy();
  object->activeInHierarchy_ = false;
  for (Component* c : object->componentView_) ForgetComponent(c);  // also ends their sequences
  if (Transform* p = object->transform_->parent_)
    p->RemoveChild(object->transform_);
  else
    DetachRoot(*object);
  --objectCount_;
  if (batchDeleting_)
    deferredDeletes_.push_back(object);
  else
    FreeObject(object);
}

void Engine::ForgetComponent(Component* c) {
  for (RunningSequence& s : sequences_)
    if (s.owner == c->handle()) s.ended = true;
  if (clearing_) return;
  // Nulled, not erased: DestroyImmediate may run while a stage walks a list by index. The live
  // lists were left when it stopped being live.
  allComponents_.Remove(c->creationIndex_);
  for (TypedList& typed : typedLists_)
    if (c->type().IsA(*typed.type)) typed.components.Remove(c->creationIndex_);
  if (c->startQueued_)
    for (Component*& e : startQueue_)
      if (e == c) e = nullptr;
}

void Engine::FlushDestroys() {
  batchDeleting_ = true;
  std::vector<std::unique_ptr<Component>>& freedComponents = freedComponents_;
  // Each round takes the queues' contents by swapping with scratch lists, so that both keep their
  // room; handlers that destroy more fill the emptied queues for the next round.
  std::vector<Component*>& comps = flushingComponents_;
  std::vector<GameObject*>& objects = flushingObjects_;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    comps.clear();
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      GameObject& o = c->gameObject();
      if (o.destroyPending_ &&
          std::find(destroyQueue_.begin(), destroyQueue_.end(), &o) != destroyQueue_.end())
        continue;  // goes with its object
      if (c->live_) {
        StopLive(*c);
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      ForgetComponent(c);
      auto& owned = o.components_;
      EraseValue(o.componentView_, c);
      for (auto& p : owned)
        if (p.get() == c) freedComponents.push_back(std::move(p));
      owned.erase(std::remove(owned.begin(), owned.end(), nullptr), owned.end());
    }
    objects.clear();
    objects.swap(destroyQueue_);
    for (GameObject* o : objects) DeleteObject(o);
  }
  comps.clear();
  objects.clear();
  batchDeleting_ = false;
  TidyLists();
  for (GameObject* o : deferredDeletes_) FreeObject(o);
  deferredDeletes_.clear();
  for (std::unique_ptr<Component>& c : freedComponents) KeepListRoom(*c);
  freedComponents.clear();
  ReapSequences();
}

void Engine::ClearScene() {
  EachService(services_, &Service::SceneUnloading);
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  clearing_ = true;
  while (!roots_.empty()) DestroyImmediate(*roots_.back());
  while (!templates_.empty()) DestroyImmediate(*templates_.back());
  clearing_ = false;
  allComponents_.Clear();
  for (TypedList& typed : typedLists_) typed.components.Clear();
  for (TypedList& typed : liveTypedLists_) typed.components.Clear();
  updateList_.Clear();
  fixedList_.Clear();
  lateList_.Clear();
  startQueue_.clear();
  timers_.clear();
  ReapSequences();
}

void Engine::TidyLists() {
  allComponents_.MaybeCompact();
  for (TypedList& typed : typedLists_) typed.components.MaybeCompact();
  for (TypedList& typed : liveTypedLists_) typed.components.MaybeCompact();
  updateList_.MaybeCompact();
  fixedList_.MaybeCompact();
  lateList_.MaybeCompact();
}

void Engine::ReapSequences() {
  if (runningSequence_) return;  // never destroy frames while one of them is executing
  for (RunningSequence& s : sequences_)
    if (s.handle && (s.ended || s.handle.done())) {
      s.handle.destroy();
      s.handle = {};
    }
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const RunningSequence& s) { return !s.handle; }),
                   sequences_.end());
}

// --- timers and sequences ------------------------------------------------------------------

void Engine::AddTimer(Component& owner, const OpInfo& op, double delay, double period) {
  timers_.push_back(Timer{owner.handle(), &op, time_.time + delay, period});
}

void Engine::CancelTimers(const Component& owner, const OpInfo* op) {
  for (Timer& t : timers_)
    if (t.owner == owner.handle() && (!op || t.op == op)) t.done = true;
}

bool Engine::HasTimer(const Component& owner, const OpInfo& op) const {
  for (const Timer& t : timers_)
    if (!t.done && t.owner == owner.handle() && t.op == &op) return true;
  return false;
}

void Engine::RunTimers() {
  const double now = time_.frameTime;
  const uint64_t frame = time_.frameCount;
  // Timers added while running (index loop) are seen in this same pass.
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].done || timers_[i].lastRunFrame == frame) continue;
    auto* owner = static_cast<Component*>(detail::ResolveHandle(timers_[i].owner));
    if (!owner || owner->destroyPending_) {
      timers_[i].done = true;
      continue;
    }
    if (timers_[i].due > now + kTimeEpsilon) continue;
    Timer& t = timers_[i];
    t.lastRunFrame = frame;
    const OpInfo* op = t.op;
    if (t.period < 0)
      t.done = true;
    else
      t.due += t.period;  // no catch-up: at most one run per frame
    op->invoke(*owner, OpArg{});
  }
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.done; }),
      timers_.end());
}

void Engine::AddSequence(Component& owner, Sequence sequence) {
  if (sequence.done()) return;
  bool ownerLive = owner.gameObject().activeInHierarchy() && !owner.destroyPending_;
  sequences_.push_back(RunningSequence{owner.handle(), sequence.release(), !ownerLive});
  if (!ownerLive) ReapSequences();
}

void Engine::RunSequences() {
  const uint64_t frame = time_.frameCount;
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (!sequences_[i].handle || sequences_[i].ended) continue;
    auto* owner = static_cast<Component*>(detail::ResolveHandle(sequences_[i].owner));
    if (!owner || owner->destroyPending_ || !owner->gameObject().activeInHierarchy()) {
      sequences_[i].ended = true;
      continue;
    }
    Sequence::Handle h = sequences_[i].handle;
    const SequenceWait& w = h.promise().wait;
    if (frame <= w.startFrame) continue;
    bool ready = false;
    switch (w.kind) {
      case SequenceWait::Kind::Seconds:
        ready = time_.frameTime + kTimeEpsilon >= w.resumeAt;
        break;
      case SequenceWait::Kind::Frame:
        ready = true;
        break;
      case SequenceWait::Kind::Until:
        ready = !w.until || w.until();
        break;
      case SequenceWait::Kind::None:
        ready = true;
        break;
    }
    if (!ready) continue;
    runningSequence_ = true;
    h.resume();
    runningSequence_ = false;
  }
  ReapSequences();
}

// --- the frame -----------------------------------------------------------------------------

void Engine::Step() {
  StepTo(static_cast<double>(time_.frameCount + 1) / static_cast<double>(time_.targetFrameRate));
}

void Engine::RunFor(double seconds) {
  uint64_t frames = static_cast<uint64_t>(std::llround(seconds * time_.targetFrameRate));
  for (uint64_t i = 0; i < frames; ++i) Step();
}

void Engine::BeginFrame(double frameTime) {
  double previous = time_.frameTime;
  ++time_.frameCount;
  time_.frameTime = frameTime;
  time_.time = frameTime;
  double dt = std::min(frameTime - previous, static_cast<double>(time_.maximumDeltaTime));
  time_.deltaTime = static_cast<float>(std::max(dt, 0.0));
  time_.inFixedStep = false;
}

const char* Engine::StageName(int stage) {
  static const char* const kNames[kStageCount] = {"input",  "starts",      "fixed steps", "updates",
                                                  "timers", "sequences",   "animation",   "tweens",
                                                  "late",   "end of frame"};
  return stage >= 0 && stage < kStageCount ? kNames[stage] : "";
}

void Engine::StepTo(double seconds) {
  Engine* saved = gCurrent;
  gCurrent = this;
  using Clock = std::chrono::steady_clock;
  auto mark = Clock::now();
  auto lap = [&](int stage) {
    auto now = Clock::now();
    stageMicros_[static_cast<size_t>(stage)] =
        std::chrono::duration<double, std::micro>(now - mark).count();
    mark = now;
  };
  BeginFrame(seconds);
  EachService(services_, &Service::SampleInput);  // 1. input for this frame
  lap(0);
  RunPendingStarts();  // 2. Start before first update
  lap(1);
  RunFixedSteps();  // 3. physics catches up
  lap(2);
  ForEachLive(updateList_, [](Component& c) { c.Update(); });      // 4. game logic
  EachService(services_, &Service::AfterUpdate, time_.deltaTime);  //    then agents move
  lap(3);
  RunTimers();  // 5. due timers
  lap(4);
  RunSequences();  // 6. waiting sequences
  lap(5);
  EachService(services_, &Service::AdvanceAnimation, time_.deltaTime);  // 7. animators + events
  lap(6);
  EachService(services_, &Service::AdvanceTweens, time_.deltaTime);  // 8. tweens
  lap(7);
  ForEachLive(lateList_, [](Component& c) { c.LateUpdate(); });  // 9. cameras follow
  lap(8);
  EndFrame();  // 10. destroys, commit, reload
  lap(9);
  gCurrent = saved ? saved : this;
}

void Engine::RunPendingStarts() {
  // Starts may activate further objects, whose Starts run in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    startQueue_[i] = nullptr;
    c->startQueued_ = false;
    if (c->started_ || c->destroyPending_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

template <class Fn>
void Engine::ForEachLive(ComponentList& list, Fn&& fn) {
  // Components that wake during the pass get their first call next frame (after their Start);
  // one woken earlier that becomes live behind the cursor is called in this pass.
  const uint64_t wokenBefore = nextWakeIndex_;
  list.Walk([&](Component& c) {
    if (c.wakeIndex_ < wokenBefore && c.live_ && c.started_ && !c.destroyPending_) fn(c);
  });
}

void Engine::RunFixedSteps() {
  const double step = static_cast<double>(time_.fixedDeltaTime);
  uint64_t target = static_cast<uint64_t>(std::floor((time_.frameTime + kTimeEpsilon) / step));
  uint64_t maxSteps =
      static_cast<uint64_t>(std::floor(time_.maximumDeltaTime / step + kTimeEpsilon));
  if (target > time_.fixedStepCount + maxSteps)
    time_.fixedStepCount = target - maxSteps;  // drop backlog
  const float frameDelta = time_.deltaTime;
  while (time_.fixedStepCount < target) {
    ++time_.fixedStepCount;
    time_.fixedTime = static_cast<double>(time_.fixedStepCount) * step;
    time_.time = time_.fixedTime;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.inFixedStep = true;
    ForEachLive(fixedList_, [](Component& c) { c.FixedUpdate(); });
    EachService(services_, &Service::PhysicsStep, time_.fixedDeltaTime);
  }
  time_.inFixedStep = false;
  time_.time = time_.frameTime;
  time_.deltaTime = frameDelta;
}

void Engine::EndFrame() {
  FlushDestroys();
  EachService(services_, &Service::EndOfFrame);
  prefs_->Commit();
  if (reloadRequested_) {
    reloadRequested_ = false;
    LoadScene();
  }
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
  EachService(services_, &Service::SceneLoaded);
}

}  // namespace engine
