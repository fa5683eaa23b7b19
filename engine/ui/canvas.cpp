// Canvas: scaling to the screen, placement of overlays and the draw order of their graphics.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// With no Input service the screen counts as 1080 x 1920, which gives a canvas at the default
// reference resolution a scale factor of 1.
Vec2 ScreenSize(const Engine& engine) {
  const Input* input = engine.Find<Input>();
  return input ? input->screenSize() : Vec2(1080, 1920);
}

// Walks depth first, adding an object's own graphics before its children's, so later entries draw
// over earlier ones. An inactive object ends the walk for its whole subtree.
void CollectGraphics(const Transform& t, std::vector<Graphic*>& out) {
  if (!t.gameObject().activeInHierarchy()) return;
  for (Component* c : t.gameObject().components())
    if (Graphic* g = ComponentCast<Graphic>(c);
        g && !c->destroyPending() && g->isActiveAndEnabled())
      out.push_back(g);
  for (const Transform* child : t.children()) CollectGraphics(*child, out);
}

}  // namespace

float Canvas::scaleFactor() const {
  if (!isOverlay()) return 1;
  Vec2 screen = ScreenSize(engine());
  // A zero or negative reference size would put a division by zero or the logarithm of a negative
  // ratio into the steps below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float logWidth = std::log2(screen.x / referenceResolution.x);
  float logHeight = std::log2(screen.y / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms lets opposite ratios cancel: a screen twice as wide and half as high as
  // the reference gives 1 and -1, so match 0.5 yields 2^0 = 1, where a plain average of 2 and 0.5
  // would yield 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::size() const {
  if (isOverlay()) return ScreenSize(engine()) / scaleFactor();
  const RectTransform* own = GetComponent<RectTransform>();
  return own ? own->sizeDelta() : Vec2(0, 0);
}

Rect Canvas::rect() const {
  Vec2 s = size();
  Vec2 pivot{0.5f, 0.5f};
  if (!isOverlay())
    if (const RectTransform* own = GetComponent<RectTransform>()) pivot = own->pivot();
  // With the overlay's centre pivot, a size of 1080 x 1920 starts at (-540, -960).
  return Rect{-pivot * s, s};
}

void Canvas::PlaceOnScreen() {
  if (isOverlay() && isRoot()) PlaceRootOnScreen();
}

// Each value is written only when it differs from the one the setter would store: a placed canvas
// leaves its tree's kept world values alone (the renderer reads them every drawn frame).
void Canvas::PlaceRootOnScreen() {
  if (!isOverlay()) return;
  Transform& t = transform();
  const Transform* p = t.parent();
  const Vec3 centre(ScreenSize(engine()) * 0.5f, 0);
  if ((p ? p->InverseTransformPoint(centre) : centre) != t.localPosition()) t.SetPosition(centre);
  // The inverse of the parent's rotation is the local rotation that leaves the canvas unrotated in
  // world space.
  const Quat turn = p ? glm::normalize(glm::inverse(p->rotation())) : IdentityQuat();
  if (turn != t.localRotation()) t.SetRotation(IdentityQuat());
  Vec3 scale(scaleFactor());
  if (p) {
    Vec3 parentScale = p->lossyScale();
    // Dividing by the parent's world scale makes the canvas's own world scale equal scaleFactor():
    // under a parent scaled by 2, a factor of 1.5 is stored as 0.75. An axis where the parent's
    // scale is zero keeps the undivided factor.
    for (int i = 0; i < 3; ++i)
      scale[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
  }
  if (scale != t.localScale()) t.SetLocalScale(scale);
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  GraphicsInDrawOrder(out);
  return out;
}

void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& out) const {
  out.clear();
  CollectGraphics(transform(), out);
}

bool Canvas::isRoot() const {
  const Transform* p = transform().parent();
  // The search starts at the parent, since starting here would find this canvas itself.
  return !p || !Of(*p);
}

Canvas* Canvas::Of(const Transform& t) {
  Canvas* outermost = nullptr;
  // Climbs to the top without stopping at the first match, so the last canvas found is the
  // outermost.
  for (const Transform* p = &t; p; p = p->parent())
    if (Canvas* c = p->gameObject().GetComponent<Canvas>()) outermost = c;
  return outermost;
}

std::vector<Canvas*> Canvas::OverlaysInDrawOrder(const Engine& engine) {
  std::vector<Canvas*> out;
  OverlaysInDrawOrder(engine, out);
  return out;
}

// Sorted by insertion: a handful of canvases, and std::stable_sort would take a buffer.
void Canvas::OverlaysInDrawOrder(const Engine& engine, std::vector<Canvas*>& out) {
  out.clear();
  engine.ForEachObjectOfType<Canvas>([&out](Canvas& c) {
    if (c.isOverlay() && c.isActiveAndEnabled() && c.isRoot()) out.push_back(&c);
  });
  // The creation index breaks ties, so equal sort orders still get a fixed order, whatever order
  // the objects were visited in.
  auto before = [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder
                                        : a->creationIndex() < b->creationIndex();
  };
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

void Canvas::Awake() {
  engine().Get<EventSystem>();
  PlaceOnScreen();
}

std::string Canvas::Validate() const {
  // A nested canvas's own settings are ignored, so bad values there are no error.
  if (!isRoot()) return {};
  if (isOverlay() && (referenceResolution.x <= 0 || referenceResolution.y <= 0))
    return "referenceResolution must be positive";
  // Written as a negated range test so that NaN is rejected too.
  if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1))
    return "matchWidthOrHeight must lie in [0, 1]";
  return {};
}

FL_REGISTER_COMPONENT(Canvas)

}  // namespace engine
