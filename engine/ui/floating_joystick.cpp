// FloatingJoystick: deflection shaping and the visuals that follow the finger.
#include "engine/ui/floating_joystick.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

// sin 22.5 degrees: a unit push whose part along an axis is at least this lies within 67.5
// degrees of that axis, i.e. in one of the three (of eight) sectors that snap to it.
constexpr float kSnapThreshold = 0.38268343f;

float Sign(float v) {
  return v > 0 ? 1.0f : -1.0f;
}

Vec2 ClampLength(Vec2 v) {
  float m = glm::length(v);
  return m > 1 ? v / m : v;
}

void PlaceAt(RectTransform& r, Vec2 screenPoint) {
  Transform& t = r.transform();
  t.SetPosition(Vec3(screenPoint, t.position().z));
  r.SyncLayout();
}

}  // namespace

Vec2 FloatingJoystick::Shape(Vec2 raw) const {
  float m = glm::length(raw);
  if (!std::isfinite(m) || !(m > deadZone)) return {0, 0};
  Vec2 v = ClampLength(raw);
  Vec2 unit = raw / m;
  Vec2 snapped = v;
  if (snapX) snapped.x = v.x == 0 || std::abs(unit.x) < kSnapThreshold ? 0 : Sign(v.x);
  if (snapY) snapped.y = v.y == 0 || std::abs(unit.y) < kSnapThreshold ? 0 : Sign(v.y);
  return ClampLength(snapped);
}

Vec2 FloatingJoystick::Direction() const {
  // A joystick that is not on screen cannot be pushed: keys and scripts steer only through a live
  // one (the game shows it when the level starts).
  if (!isActiveAndEnabled()) return {0, 0};
  if (scripted_) return Shape(scriptedRaw_);
  Vec2 keys{0, 0};
  if (const Input* input = engine().Find<Input>()) keys = input->keyboardAxes();
  return Shape(dragRaw_ + keys);
}

void FloatingJoystick::SetScriptedDeflection(float x, float y) {
  scripted_ = true;
  scriptedRaw_ = std::isfinite(x) && std::isfinite(y) ? Vec2(x, y) : Vec2(0, 0);
}

float FloatingJoystick::radiusPixels() const {
  const Canvas* canvas = Canvas::Of(transform());
  return radius * (canvas ? canvas->scaleFactor() : 1.0f);
}

Vec2 FloatingJoystick::handlePosition() const {
  if (!held()) return centre_;
  return centre_ + Shape(dragRaw_) * radiusPixels() * handleRange;
}

bool FloatingJoystick::AcceptsTouchAt(Vec2 screenPoint) {
  RectTransform* area = GetComponent<RectTransform>();
  return !area || area->ContainsScreenPoint(screenPoint);
}

void FloatingJoystick::BeginDrag(int fingerId, Vec2 screenPoint) {
  fingerId_ = fingerId;
  centre_ = screenPoint;
  dragRaw_ = {0, 0};
  if (RectTransform* b = background.get()) b->gameObject().SetActive(true);
  PlaceVisuals();
}

void FloatingJoystick::Drag(Vec2 screenPoint) {
  if (!held()) return;
  float r = radiusPixels();
  dragRaw_ = r > 0 ? (screenPoint - centre_) / r : Vec2(0, 0);
  PlaceVisuals();
}

void FloatingJoystick::EndDrag() {
  fingerId_ = -1;
  dragRaw_ = {0, 0};
  PlaceVisuals();
  if (RectTransform* b = background.get()) b->gameObject().SetActive(false);
}

void FloatingJoystick::PlaceVisuals() {
  if (RectTransform* b = background.get()) PlaceAt(*b, centre_);
  if (RectTransform* h = handle.get()) PlaceAt(*h, handlePosition());
}

void FloatingJoystick::Awake() {
  engine().Get<EventSystem>();
  if (RectTransform* b = background.get()) b->gameObject().SetActive(false);
}

std::string FloatingJoystick::Validate() const {
  if (!(radius > 0)) return "radius must be positive";
  if (!(handleRange >= 0)) return "handleRange must not be negative";
  if (!(deadZone >= 0 && deadZone < 1)) return "deadZone must lie in [0, 1)";
  if (const Canvas* c = Canvas::Of(transform()); c && !c->isOverlay())
    return "a FloatingJoystick must be on a screen overlay canvas, not a world-space one";
  return {};
}

FL_REGISTER_COMPONENT(FloatingJoystick)

}  // namespace engine
