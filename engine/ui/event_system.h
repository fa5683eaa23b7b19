// EventSystem: the UI's share of stage 1. After Input has computed the frame's touches it lays
// out the canvases, hits each new touch against the overlays (topmost raycast-target Graphic),
// delivers pointer down / up / click (pointer_events.h) and drives the floating joysticks.
// Created by the first Canvas or FloatingJoystick that wakes; front ends may create it up front
// (engine.Get<EventSystem>()), which also creates Input before it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/service.h"
#include "engine/input/touch.h"

namespace engine {

class Canvas;
class Component;
class FloatingJoystick;
class GameObject;
class Graphic;
class Input;

class EventSystem final : public Service {
 public:
  explicit EventSystem(Engine& engine);

  // The object of the topmost enabled, raycast-target Graphic whose rect holds the screen point,
  // over every active overlay canvas (highest sortOrder first, then the last drawn); null if none.
  GameObject* Raycast(Vec2 screenPoint);
  // The finger's current touch began over an element of an overlay.
  bool IsPointerOverUi(int fingerId) const;
  // Places every overlay on the screen and syncs the rects that need it (rect_transform.h). Runs
  // in stage 1; the renderer calls it again before drawing so that moves made later in the frame
  // show.
  void UpdateLayout();

  void SampleInput() override;

 private:
  struct Pointer {
    int fingerId;
    Vec2 pressPosition;
    Ref<GameObject> press;  // the press target, or null
    bool overUi;
  };

  void PointerBegan(const Touch& touch);
  void PointerMoved(const Touch& touch);
  void PointerEnded(const Touch& touch);
  Pointer* FindPointer(int fingerId);
  void StartJoystick(const Touch& touch, GameObject* hit);
  // Marks the elements made since the last look (scene load, AddComponent, Instantiate), which
  // no layout walk has reached yet.
  void MarkNewElements();
  const std::vector<FloatingJoystick*>& Joysticks();
  template <class Handler, class Call>
  void Deliver(GameObject& object, Call&& call);

  Input& input_;
  std::vector<Pointer> pointers_;
  std::vector<FloatingJoystick*> joysticks_;
  // Scratch lists kept from frame to frame, so that taps allocate nothing.
  std::vector<Canvas*> raycastCanvases_;
  std::vector<Graphic*> raycastGraphics_;
  std::vector<Ref<Component>> sendTargets_;
  bool delivering_ = false;
  uint64_t lastComponentSeen_ = 0;  // creation index
};

}  // namespace engine
