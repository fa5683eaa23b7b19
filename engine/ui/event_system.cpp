// EventSystem: hit testing, pointer event delivery and joystick routing.
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_joystick.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

template <class Handler>
bool HasHandler(const GameObject& object) {
  for (Component* c : object.components())
    if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c)) return true;
  return false;
}

// From the hit object up to its canvas: the first object with an enabled Handler.
template <class Handler>
GameObject* FindHandlerObject(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    if (HasHandler<Handler>(t->gameObject())) return &t->gameObject();
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->isRoot()) break;
  }
  return nullptr;
}

// Calls `call` on every enabled Handler of `object`. Handlers are collected first and checked
// again before each call, since an earlier one may disable or destroy a later one.
template <class Handler, class Call>
void Send(GameObject& object, std::vector<Ref<Component>>& targets, Call&& call) {
  targets.clear();
  for (Component* c : object.components())
    if (dynamic_cast<Handler*>(c)) targets.emplace_back(c);
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled() && !c->destroyPending()) call(*dynamic_cast<Handler*>(c));
  }
}

}  // namespace

// One delivery's handlers are snapshotted into a list kept from tap to tap; a delivery started
// from inside a handler (handlers only queue input, so none does today) takes a list of its own.
template <class Handler, class Call>
void EventSystem::Deliver(GameObject& object, Call&& call) {
  if (delivering_) {
    std::vector<Ref<Component>> own;
    Send<Handler>(object, own, call);
    return;
  }
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{delivering_ = true};
  Send<Handler>(object, sendTargets_, call);
}

EventSystem::EventSystem(Engine& engine) : Service(engine), input_(engine.Get<Input>()) {}

GameObject* EventSystem::Raycast(Vec2 screenPoint) {
  std::vector<Canvas*>& canvases = raycastCanvases_;
  std::vector<Graphic*>& graphics = raycastGraphics_;
  Canvas::OverlaysInDrawOrder(engine(), canvases);
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    (*canvas)->GraphicsInDrawOrder(graphics);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      if (!(*g)->raycastTarget) continue;
      RectTransform* rect = (*g)->GetComponent<RectTransform>();
      if (rect && rect->ContainsScreenPoint(screenPoint)) return &(*g)->gameObject();
    }
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUi(int fingerId) const {
  for (const Pointer& p : pointers_)
    if (p.fingerId == fingerId) return p.overUi;
  return false;
}

void EventSystem::MarkNewElements() {
  const ComponentList& all = engine().allComponents();
  all.ForEachAbove(lastComponentSeen_, [](Component& c) {
    if (ComponentCast<RectTransform>(&c)) c.transform().MarkLayout(Transform::kLayoutJoined);
  });
  lastComponentSeen_ = std::max(lastComponentSeen_, all.lastKey());
}

void EventSystem::UpdateLayout() {
  MarkNewElements();
  engine().ForEachObjectOfType<Canvas>([](Canvas& c) {
    if (!c.isRoot()) return;  // laid out as part of its root
    c.PlaceRootOnScreen();
    RectTransform::SyncCanvas(c);
  });
}

void EventSystem::SampleInput() {
  UpdateLayout();
  // Handlers only queue input, so the touch list stays put while we walk it.
  for (const Touch& touch : input_.touches()) {
    if (touch.phase == TouchPhase::Began)
      PointerBegan(touch);
    else if (touch.finished())
      PointerEnded(touch);
    else
      PointerMoved(touch);
  }
}

// Collected before the calls, which (de)activate visuals and so run handlers; the list keeps its
// room from frame to frame.
const std::vector<FloatingJoystick*>& EventSystem::Joysticks() {
  joysticks_.clear();
  engine().ForEachObjectOfType<FloatingJoystick>(
      [this](FloatingJoystick& j) { joysticks_.push_back(&j); });
  return joysticks_;
}

EventSystem::Pointer* EventSystem::FindPointer(int fingerId) {
  for (Pointer& p : pointers_)
    if (p.fingerId == fingerId) return &p;
  return nullptr;
}

void EventSystem::PointerBegan(const Touch& touch) {
  std::erase_if(pointers_, [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
  GameObject* hit = Raycast(touch.position);
  GameObject* press = FindHandlerObject<IPointerDownHandler>(hit);
  if (!press) press = FindHandlerObject<IPointerClickHandler>(hit);
  pointers_.push_back(
      Pointer{touch.fingerId, touch.position, Ref<GameObject>(press), hit != nullptr});
  StartJoystick(touch, hit);
  if (!press) return;
  PointerEventData data{touch.fingerId, touch.position, touch.position, press, hit};
  Deliver<IPointerDownHandler>(*press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMoved(const Touch& touch) {
  engine().ForEachObjectOfType<FloatingJoystick>([&](FloatingJoystick& j) {
    if (j.fingerId() == touch.fingerId) j.Drag(touch.position);
  });
}

void EventSystem::PointerEnded(const Touch& touch) {
  for (FloatingJoystick* j : Joysticks())
    if (j->fingerId() == touch.fingerId) j->EndDrag();
  Pointer* pointer = FindPointer(touch.fingerId);
  if (!pointer) return;
  Pointer p = *pointer;
  std::erase_if(pointers_, [&](const Pointer& q) { return q.fingerId == touch.fingerId; });
  GameObject* press = p.press.get();
  if (!press) return;
  Ref<GameObject> hit(Raycast(touch.position));
  PointerEventData data{touch.fingerId, touch.position, p.pressPosition, press, hit.get()};
  Deliver<IPointerUpHandler>(*press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // The up handlers may have disabled or destroyed the target or the element under the finger.
  press = p.press.get();
  if (!press || touch.phase == TouchPhase::Canceled) return;
  if (FindHandlerObject<IPointerClickHandler>(hit.get()) != press) return;
  data.pointerPress = press;
  data.hit = hit.get();
  Deliver<IPointerClickHandler>(*press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

void EventSystem::StartJoystick(const Touch& touch, GameObject* hit) {
  for (FloatingJoystick* j : Joysticks()) {
    if (!j->isActiveAndEnabled() || j->held()) continue;
    // Elements above the stick's area block it; its own visuals do not.
    if (hit && !hit->transform().IsChildOf(j->transform())) continue;
    if (!j->AcceptsTouchAt(touch.position)) continue;
    j->BeginDrag(touch.fingerId, touch.position);
    return;
  }
}

}  // namespace engine
