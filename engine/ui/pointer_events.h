// Pointer events of the UI: interfaces a component implements to hear presses on its element.
// The event system hits the topmost raycast-target Graphic under a new touch, then looks from
// that object up to its canvas for the first object with an enabled handler:
//   - OnPointerDown goes to the first object with an IPointerDownHandler (or, when none has one,
//     the first with an IPointerClickHandler): the press target;
//   - OnPointerUp goes to the press target when that finger lifts (or is cancelled), wherever it
//   is;
//   - OnPointerClick goes to the press target when the finger lifts over it, i.e. when the first
//     click handler above the release point is the press target itself.
// Every enabled handler component of the target object hears the event, in component order;
// disabled components hear nothing, and the search passes over them.
//
//   class Widget : public engine::Component, public engine::IPointerDownHandler {
//     void OnPointerDown(const engine::PointerEventData& e) override { ... }
//   };
#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int fingerId = 0;
  Vec2 position{0, 0};       // screen pixels, bottom-left origin
  Vec2 pressPosition{0, 0};  // where the finger went down
  // Valid for the length of the call.
  GameObject* pointerPress = nullptr;  // the press target
  GameObject* hit = nullptr;           // the Graphic's object under the pointer now (may be null)
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};

}  // namespace engine
