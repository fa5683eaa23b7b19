// Helper: choosing resource and stock points, the stacking and unloading steps and their
// 0.5 s timers.
#include "game/workers/helper.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/foundation/progress_keys.h"
#include "game/player/carry_tweens.h"

namespace game {
namespace {

constexpr float kStepSeconds = 0.5f;  // stacking and unloading: at once, then every 0.5 s

// The stack on the helper's back: a slow slide, items 0.075 apart, a high jump onto the pile.
constexpr CarryPace kPace{.slideSeconds = 0.5f, .landingStep = 0.075f, .pileJumpPower = 25};

constexpr float kSamePlaceSquared =
    1e-10f;  // a stock point this close to the marker is where it stands

const engine::Transform* Ancestor(const engine::Transform* t, int levels) {
  for (int i = 0; i < levels && t; ++i) t = t->parent();
  return t;
}

// The object's own flag, as the areas' purchases set it; a missing object counts as closed.
bool ActiveSelf(const engine::Transform* t) {
  return t && t->gameObject().activeSelf();
}

float DistanceSquared(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

void Helper::Start() {
  helperanim = GetComponent<engine::Animator>();
  KaynakGo();
}

void Helper::Update() {
  if (myTransform && TargetPos) myTransform->SetDestination(TargetPos->position());
}

// The highest-indexed resource point whose site (the point's grandparent) is open; index 2 is
// preferred over 1, and 0 is always open.
void Helper::KaynakGo() {
  auto open = [this](size_t i) {
    return i < KaynakPoints.size() && ActiveSelf(Ancestor(KaynakPoints[i].get(), 2));
  };
  const size_t index = open(2) ? 2 : open(1) ? 1 : 0;
  if (Target && index < KaynakPoints.size() && KaynakPoints[index])
    Target->transform().SetPosition(KaynakPoints[index]->position());
  a = false;
}

// A random open stock point other than the one the marker stands on, or StockPoints[0] while
// the parent of StockPoints[1] is closed. The draw repeats until a point qualifies; when none
// does it falls back to StockPoints[0] instead of drawing for ever.
void Helper::StockGo() {
  if (StockPoints.empty()) return;
  const bool othersOpen = StockPoints.size() > 1 && ActiveSelf(Ancestor(StockPoints[1].get(), 1));
  const engine::Transform* chosen = StockPoints[0].get();
  if (othersOpen && AnyQualifies()) {
    const int count = static_cast<int>(StockPoints.size());
    do {
      engine::Log::Debug("StockGo");
      chosen = StockPoints[engine().random().Range(0, count)].get();
    } while (!Qualifies(chosen));
  } else {
    engine::Log::Debug("StockGo");
  }
  if (Target && chosen) Target->transform().SetPosition(chosen->position());
}

// Open pile (parent), open station (three levels up), and not where the marker stands.
bool Helper::Qualifies(const engine::Transform* point) const {
  if (!point || !ActiveSelf(Ancestor(point, 1)) || !ActiveSelf(Ancestor(point, 3))) return false;
  return !Target ||
         DistanceSquared(point->position(), Target->transform().position()) >= kSamePlaceSquared;
}

bool Helper::AnyQualifies() const {
  for (const auto& point : StockPoints)
    if (Qualifies(point.get())) return true;
  return false;
}

void Helper::WoodStackControl() {
  InvokeRepeating("WoodStackStart", 0, kStepSeconds);
}
void Helper::WoodStackStart() {
  StackStep(CarryItem::Wood);
}
void Helper::WoodStackStop() {
  CancelInvoke("WoodStackStart");
}
void Helper::IronStackControl() {
  InvokeRepeating("IronStackStart", 0, kStepSeconds);
}
void Helper::IronStackStart() {
  StackStep(CarryItem::Iron);
}
void Helper::IronStackStop() {
  CancelInvoke("IronStackStart");
}
void Helper::DiamondStackControl() {
  InvokeRepeating("DiamondStackStart", 0, kStepSeconds);
}
void Helper::DiamondStackStart() {
  StackStep(CarryItem::Diamond);
}
void Helper::DiamondStackStop() {
  CancelInvoke("DiamondStackStart");
}

void Helper::WoodUnloadingControl() {
  SetRunning(false);
  InvokeRepeating("WoodUnloadingStart", 0, kStepSeconds);
}
// Only the wood form sends the helper back for more: the unloading areas use it for every kind.
void Helper::WoodUnloadingStart() {
  if (UnloadStep()) KaynakGo();
}
void Helper::WoodUnloadingStop() {
  SetRunning(true);
  CancelInvoke("WoodUnloadingStart");
}
void Helper::IronUnloadingControl() {
  InvokeRepeating("IronUnloadingStart", 0, kStepSeconds);
}
void Helper::IronUnloadingStart() {
  UnloadStep();
}
void Helper::IronUnloadingStop() {
  SetRunning(true);
  CancelInvoke("IronUnloadingStart");
}
void Helper::DiamondUnloadingControl() {
  InvokeRepeating("DiamondUnloadingStart", 0, kStepSeconds);
}
void Helper::DiamondUnloadingStart() {
  UnloadStep();
}
void Helper::DiamondUnloadingStop() {
  SetRunning(true);
  CancelInvoke("DiamondUnloadingStart");
}

// "HelperCapacity" is read anew each step (absent, its default 1). A full stack sends the helper to
// a stock point once per trip; the timer runs on until the area stops it.
void Helper::StackStep(CarryItem kind) {
  const int capacity = keys::GetOrDefault(engine().prefs(), capacityKey_);
  if (static_cast<int>(StackList.size()) < capacity) {
    // A used-up row that may not grow hands out nothing: the step then has no effect.
    engine::GameObject* item = Carry().Take(kind);
    if (!item) return;
    engine::Ref<Helper> self(this);
    Carry().SlideOut(*item, [self, kind](engine::GameObject& slid) {
      if (self) self->Land(slid, kind);
    });
    return;
  }
  if (!a) {
    StockGo();
    a = true;
  }
}

// Wood and iron land on the next free place; a diamond lands by the list's length, one step
// (0.075) or more above it.
void Helper::Land(engine::GameObject& item, CarryItem kind) {
  const int place = kind == CarryItem::Diamond ? static_cast<int>(StackList.size()) : StackCount;
  Carry().Land(item, stack.get(), place);
}

void Helper::PutOnBack(CarryItem kind) {
  engine::GameObject* item = Carry().Take(kind);
  if (!item) return;
  StackList.emplace_back(*item);
  item->SetActive(true);
  Land(*item, kind);
  SettleCarryTweens(item->transform());
}

// The top item jumps onto the pile (TriggerParent), one unit further along its local Z per child.
bool Helper::UnloadStep() {
  if (StackList.empty()) return false;
  Carry().PutTopOnPile();
  return StackList.empty();
}

CarryStack Helper::Carry() {
  return {kPace, WoodObjPooler, TriggerParent, StackList, StackCount, UnStackCount};
}

void Helper::SetRunning(bool running) {
  if (!helperanim) return;
  helperanim->SetBool("Idle", !running);
  helperanim->SetBool("Run", running);
}

std::string Helper::Validate() const {
  if (!Target || !TargetPos) return "Target and TargetPos must name the helper's target marker";
  if (!stack) return "stack must name the transform on the helper's back";
  if (!WoodObjPooler) return "WoodObjPooler must name the carry pool";
  if (KaynakPoints.empty() || !KaynakPoints[0])
    return "KaynakPoints needs at least the open resource point 0";
  if (StockPoints.empty() || !StockPoints[0])
    return "StockPoints needs at least the default stock point 0";
  return {};
}

FL_REGISTER_COMPONENT(Helper)

}  // namespace game
