// Small component and asset types that exercise every kind of reflected field.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace scenetest {

// Supplies the reflected shapes that scene tests need: plain values, an enum, an asset and a
// record with fields of their own, and a component that holds them next to object, component and
// list references. Poke adds an operation that can be called on that component.
enum class Mood { Sad, Happy };
FL_ENUM(Mood, Sad, Happy)

class Paint final : public engine::Asset {
 public:
  engine::Color color;
  float gloss = 0;
  FL_ASSET(Paint, "paints", FL_FIELDS(color, gloss))
  std::string OnLoaded() override { return gloss < 0 ? "gloss must not be negative" : ""; }
};

struct Slot {
  std::string label;
  engine::Ref<engine::Transform> point;
  FL_RECORD(Slot, FL_FIELDS(label, point))
};

class Probe final : public engine::Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string text;
  engine::Vec3 offset{0, 0, 0};
  engine::Color tint;
  Mood mood = Mood::Sad;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> buddy;
  std::vector<engine::Ref<engine::Transform>> points;
  // The elements are records, so the Transform references in here sit inside a record inside a
  // list.
  std::vector<Slot> slots;
  engine::AssetRef<Paint> paint;
  engine::Ref<engine::GameObject> blueprint;
  // Absent from FL_FIELDS below, so this counter is plain runtime state rather than a reflected
  // field.
  int pokes = 0;
  void Poke() { ++pokes; }
  FL_COMPONENT(Probe, engine::Component,
               FL_FIELDS(count, speed, flag, text, offset, tint, mood, target, buddy, points, slots,
                         paint, blueprint),
               FL_OPS(Poke))
};

// Relies on two children, as components that find parts by child index do.
class NeedsTwoChildren final : public engine::Component {
 public:
  std::string Validate() const override;
  FL_COMPONENT(NeedsTwoChildren, engine::Component, FL_FIELDS(), FL_OPS())
};

}  // namespace scenetest
