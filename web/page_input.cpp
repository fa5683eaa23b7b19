/*
 * Browser callbacks hand events to a PageInput, passed as their user pointer, which turns them
 * into calls on the engine's input. Presses, releases and cancels are queued at once, while moves
 * of a held finger overwrite one another in pending_ until Flush sends the latest. Touches and
 * mouse buttons take ids from the same fingers_, and that id indexes pending_. ToScreen relies on
 * the factors and height SetScale stored last.
 */
#include "web/page_input.h"

#include <emscripten/html5.h>

#include <cstring>

#include "engine/input/input.h"

namespace web {

namespace {

// Mouse buttons share the finger ids with touches under identifiers no touch has.
constexpr long kMouseTouchId = -1000;

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto* page = static_cast<PageInput*>(user);
  // The list also holds fingers that stayed as they were; without the isChanged test, one finger's
  // touchend would lift the others.
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged) page->Touch(type, t.identifier, t.targetX, t.targetY);
  }
  return EM_TRUE;  // no scrolling, zoom, pull-to-refresh or synthetic mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  static_cast<PageInput*>(user)->Mouse(type, e->button, e->shiftKey, e->targetX, e->targetY);
  return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  static_cast<PageInput*>(user)->Key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN);
  return EM_FALSE;  // the browser keeps its own keys
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  static_cast<PageInput*>(user)->CancelAll();
  return EM_FALSE;
}

}  // namespace

// The handlers keep this as their user pointer, so the object must stay at its address while they
// are registered.
void PageInput::Install() {
  const char* canvas = "#canvas";
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
  // Moves and releases outside the canvas still belong to a drag that began on it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
}

void PageInput::SetScale(double cssWidth, double cssHeight, int bufferWidth, int bufferHeight) {
  sx_ = cssWidth > 0 ? bufferWidth / cssWidth : 1;
  sy_ = cssHeight > 0 ? bufferHeight / cssHeight : 1;
  bufferHeight_ = bufferHeight;
}

// The y axis is flipped: with a buffer 1600 high and sy_ at 2, cssY 100 becomes 1600 - 200 = 1400.
engine::Vec2 PageInput::ToScreen(double cssX, double cssY) const {
  return {static_cast<float>(cssX * sx_), static_cast<float>(bufferHeight_ - cssY * sy_)};
}

void PageInput::Touch(int type, long id, double x, double y) {
  const engine::Vec2 p = ToScreen(x, y);
  switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
      // Begin refuses an eleventh finger, and since Find and End then return -1 for it, its moves
      // and lift are dropped too.
      if (int f = fingers_.Begin(id); f >= 0) {
        input_.QueuePointer(f, p, true);
        pending_[f] = {true, false, p};
      }
      break;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
      if (int f = fingers_.Find(id); f >= 0) QueueMove(f, p);
      break;
    case EMSCRIPTEN_EVENT_TOUCHEND:
      if (int f = fingers_.End(id); f >= 0) {
        input_.QueuePointer(f, p, false);
        // Drops a move still waiting, which Flush would otherwise queue as a held pointer after
        // the release.
        pending_[f] = {};
      }
      break;
    case EMSCRIPTEN_EVENT_TOUCHCANCEL:
      if (int f = fingers_.End(id); f >= 0) {
        input_.QueueCancel(f);
        pending_[f] = {};
      }
      break;
  }
}

void PageInput::Mouse(int type, int button, bool shift, double x, double y) {
  const engine::Vec2 p = ToScreen(x, y);
  if (button < 0 || button > 2) return;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN: {
      if (button == 1 || mouseFinger_[button] >= 0) return;
      // Shift+left is a second finger, as in the desktop window.
      const long id = kMouseTouchId - ((button == 2 || shift) ? 2 : 0);
      // Shift+left and right share identifier -1002, so while one is held Begin returns -1 for the
      // other and its mouseFinger_ stays -1.
      if (int f = fingers_.Begin(id); f >= 0) {
        mouseFinger_[button] = f;
        input_.QueuePointer(f, p, true);
        pending_[f] = {true, false, p};
      }
      break;
    }
    case EMSCRIPTEN_EVENT_MOUSEMOVE: {
      bool any = false;
      for (int f : mouseFinger_)
        if (f >= 0) {
          QueueMove(f, p);
          any = true;
        }
      // Finger 0 is reported as not down here, so this must wait until no touch holds an id.
      if (!any && !fingers_.anyDown()) input_.QueuePointer(0, p, false);  // hover
      break;
    }
    case EMSCRIPTEN_EVENT_MOUSEUP: {
      const int f = mouseFinger_[button];
      if (f < 0) return;
      mouseFinger_[button] = -1;
      // Shift may have changed since the press, so the identifier is found by the finger it holds,
      // not worked out again.
      for (long id : {kMouseTouchId, kMouseTouchId - 2})
        if (fingers_.Find(id) == f) fingers_.End(id);
      input_.QueuePointer(f, p, false);
      pending_[f] = {};
      break;
    }
  }
}

void PageInput::QueueMove(int finger, engine::Vec2 position) {
  pending_[finger].moved = true;
  pending_[finger].position = position;
}

// After a press and moves to x = 10 and x = 20, the first call only clears pressed; the next
// queues x = 20, or a newer position.
void PageInput::Flush() {
  for (int f = 0; f < FingerSlots::kFingers; ++f) {
    Pending& p = pending_[f];
    if (p.pressed) {
      p.pressed = false;  // its moves go in with the next frame
      continue;
    }
    if (!p.moved) continue;
    input_.QueuePointer(f, p.position, true);
    p.moved = false;
  }
}

void PageInput::Key(const char* code, bool down) {
  auto is = [code](const char* a, const char* b) {
    return std::strcmp(code, a) == 0 || std::strcmp(code, b) == 0;
  };
  if (is("KeyA", "ArrowLeft"))
    left_ = down;
  else if (is("KeyD", "ArrowRight"))
    right_ = down;
  else if (is("KeyW", "ArrowUp"))
    up_ = down;
  else if (is("KeyS", "ArrowDown"))
    down_ = down;
  else
    return;
  UpdateAxes();
}

void PageInput::UpdateAxes() {
  input_.SetKeyboardAxes((right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f),
                         (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f));
}

// A release may never reach a page without focus, so all held state is dropped here and zero axes
// are sent; a late mouse or touch release then finds no finger and is ignored.
void PageInput::CancelAll() {
  input_.QueueCancelAll();
  fingers_.Clear();
  for (Pending& p : pending_) p = {};
  for (int& f : mouseFinger_) f = -1;
  left_ = right_ = up_ = down_ = false;
  UpdateAxes();
}

}  // namespace web
