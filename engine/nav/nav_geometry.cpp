// Floors and obstacles of the scene as triangles for the bake.
#include "engine/nav/nav_geometry.h"

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/collider.h"

namespace engine {
namespace {

// Turns the scene's active surfaces and obstacles into one world-space triangle list. Each surface
// becomes a flat quad placed by its transform, and each usable collider under an obstacle becomes
// a rotated box. Boxes are split into quads and quads into triangles, so AddTriangle alone writes
// the vertex and index arrays.
void AddSurface(NavGeometry& g, const NavMeshSurface& s) {
  const Transform& t = s.transform();
  const Vec3 h(s.size.x * 0.5f, 0, s.size.y * 0.5f);
  const Vec3 corners[4] = {t.TransformPoint(s.center + Vec3(-h.x, 0, -h.z)),
                           t.TransformPoint(s.center + Vec3(h.x, 0, -h.z)),
                           t.TransformPoint(s.center + Vec3(h.x, 0, h.z)),
                           t.TransformPoint(s.center + Vec3(-h.x, 0, h.z))};
  g.AddQuad(corners, t.TransformDirection(kVec3Up));
}

// Whatever its shape, a collider contributes a box of its bounds, so a round one blocks its
// corners too.
void AddObstacle(NavGeometry& g, const NavMeshObstacle& o) {
  for (const Collider* c : o.gameObject().GetComponentsInChildren<Collider>()) {
    if (c->isTrigger() || !c->isActiveAndEnabled()) continue;
    const Transform& t = c->transform();
    const ColliderShape shape = c->WorldShape(t.lossyScale());
    if (shape.kind == ColliderShape::Kind::None) continue;
    g.AddBox(c->WorldCenter(), t.rotation(), shape.BoundsHalfExtents());
  }
}

}  // namespace

void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
  // Swapping b and c turns the winding so the normal follows outward. For a (0,0,0), b (1,0,0), c
  // (0,0,1) the cross product is (0,-1,0); with outward +Y they swap.
  if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
  // The array holds three floats per vertex, so 12 floats make the next index 4. Triangles share
  // no vertices.
  const int base = static_cast<int>(vertices.size() / 3);
  for (const Vec3& v : {a, b, c}) vertices.insert(vertices.end(), {v.x, v.y, v.z});
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

// Corners must run in order around the edge, because the split follows the diagonal from q[0] to
// q[2].
void NavGeometry::AddQuad(const Vec3 (&q)[4], Vec3 outward) {
  AddTriangle(q[0], q[1], q[2], outward);
  AddTriangle(q[0], q[2], q[3], outward);
}

void NavGeometry::AddBox(Vec3 centre, Quat rotation, Vec3 h) {
  const Vec3 axes[3] = {rotation * Vec3(h.x, 0, 0), rotation * Vec3(0, h.y, 0),
                        rotation * Vec3(0, 0, h.z)};
  for (int axis = 0; axis < 3; ++axis) {
    // The other two axes span the face. Their handedness need not match the side, as AddTriangle
    // fixes the winding from n.
    const Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 n = axes[axis] * side;
      const Vec3 f = centre + n;
      const Vec3 quad[4] = {f - u - v, f + u - v, f + u + v, f - u + v};
      AddQuad(quad, n);
    }
  }
}

NavGeometry CollectNavGeometry(const Engine& engine) {
  NavGeometry g;
  for (const NavMeshSurface* s : engine.FindObjectsOfType<NavMeshSurface>()) {
    if (!s->isActiveAndEnabled()) continue;
    // The first active surface found supplies the settings for the whole bake; later ones add only
    // their floor.
    if (g.surfaceCount++ == 0)
      g.settings = {s->cellSize,    s->cellHeight, s->agentHeight,
                    s->agentRadius, s->agentClimb, s->maxSlope};
    AddSurface(g, *s);
  }
  for (const NavMeshObstacle* o : engine.FindObjectsOfType<NavMeshObstacle>())
    if (o->isActiveAndEnabled()) AddObstacle(g, *o);
  return g;
}

}  // namespace engine
