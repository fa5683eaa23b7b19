// Canvas: the root of a UI tree. A screen overlay is drawn over the 3D view at a reference
// resolution scaled to the window; a world-space canvas is a flat panel in the scene (labels on
// the floor) that only the renderer uses (it takes no pointer events).
//
// Overlay coordinates: the canvas object's Transform is kept at the screen centre with uniform
// scale = scaleFactor(), so its world space is screen pixels (origin bottom-left, +y up) and its
// local space is canvas units with the origin at the screen centre. Scaling matches width or
// height (matchWidthOrHeight 0 = width, 1 = height, between: a logarithmic blend); the default
// matches width, so a portrait layout keeps its full width on any phone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
FL_ENUM(RenderMode, ScreenSpaceOverlay, WorldSpace)

class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortOrder = 0;                     // overlays: higher draws on top and is hit first
  Vec2 referenceResolution{1080, 1920};  // canvas units the layout was made for
  float matchWidthOrHeight = 0;          // 0 = match width, 1 = match height

  bool isOverlay() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
  // Pixels per canvas unit (overlays); 1 for world space, whose scale is the Transform's.
  float scaleFactor() const;
  // Canvas units: the screen over scaleFactor for overlays, the RectTransform's size otherwise.
  Vec2 size() const;
  // In the canvas's local space (centred on its pivot).
  Rect rect() const;
  // Overlays: puts the Transform at the screen centre at scaleFactor; the UI system calls it in
  // stage 1 and when the canvas wakes.
  void PlaceOnScreen();
  // PlaceOnScreen for a canvas known to be a root one (isRoot walks up the hierarchy).
  void PlaceRootOnScreen();
  // Every enabled Graphic of this canvas on an active object, back to front (hierarchy order:
  // a parent under its children, earlier siblings under later ones).
  std::vector<Graphic*> GraphicsInDrawOrder() const;
  void GraphicsInDrawOrder(std::vector<Graphic*>& out) const;  // into `out`, emptied first

  // No Canvas above this one. A nested Canvas is a plain part of the root canvas's layout: it
  // keeps its RectTransform's anchors, and its own mode, scaling and sort order are ignored.
  bool isRoot() const;
  // The root canvas that `t` belongs to (the outermost Canvas on it or above); null outside any.
  static Canvas* Of(const Transform& t);
  // Active, enabled root overlays of the scene, back to front: sortOrder, then creation order.
  static std::vector<Canvas*> OverlaysInDrawOrder(const Engine& engine);
  static void OverlaysInDrawOrder(const Engine& engine, std::vector<Canvas*>& out);

  void Awake() override;
  std::string Validate() const override;

  FL_COMPONENT(Canvas, Component,
               FL_FIELDS(renderMode, sortOrder, referenceResolution, matchWidthOrHeight), FL_OPS())

 private:
  friend class RectTransform;
  std::optional<Rect> childRect_;  // the rect the layout last synced the children in
};

}  // namespace engine
