// A small overlay canvas for UI tests: elements by position and size in canvas units, and
// finger presses in screen pixels that run through the frame's input stage.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::test {

class UiTestScene {
 public:
  Engine engine;
  Input& input = engine.Get<Input>();
  EventSystem& events = engine.Get<EventSystem>();
  Canvas* canvas = nullptr;

  // A 1080 x 1920 screen (canvas units = pixels) unless told otherwise.
  explicit UiTestScene(int screenWidth = 1080, int screenHeight = 1920) {
    input.SetScreenSize(screenWidth, screenHeight);
    GameObject& root = engine.CreateObject("Canvas");
    canvas = &root.AddComponent<Canvas>();
  }

  // An element whose pivot sits at `centre` (canvas units from the screen centre) under
  // `parent` (the canvas when null), with an Image that takes hits unless told otherwise.
  GameObject& AddElement(const std::string& name, Vec2 centre, Vec2 size,
                         GameObject* parent = nullptr, bool raycastTarget = true) {
    GameObject& o = engine.CreateObject(name, parent ? &parent->transform() : &canvas->transform());
    RectTransform& r = o.AddComponent<RectTransform>();
    r.SetAnchoredPosition(centre);
    r.SetSizeDelta(size);
    o.AddComponent<Image>().raycastTarget = raycastTarget;
    r.SyncLayout();
    return o;
  }

  // Screen pixel of a point given in canvas units from the centre.
  Vec2 Screen(Vec2 canvasPoint) const {
    return input.screenSize() * 0.5f + canvasPoint * canvas->scaleFactor();
  }

  void Press(Vec2 screen, int finger = 0) {
    input.QueuePointer(finger, screen, true);
    engine.Step();
  }
  void Release(Vec2 screen, int finger = 0) {
    input.QueuePointer(finger, screen, false);
    engine.Step();
  }
  void Tap(Vec2 screen, int finger = 0) {
    Press(screen, finger);
    Release(screen, finger);
  }
};

}  // namespace engine::test
