// Built-in mesh generation. Curved shapes come in three levels of detail: 24 segments around
// for a close view, 12 and 8 for shapes a few dozen or a few pixels wide (and for the shadow
// map); every triangle is checked against its intended normal when added.
#include "render/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace render {
namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  uint32_t Add(Vec3 position, Vec3 normal) {
    data_.vertices.push_back({position, glm::normalize(normal)});
    return static_cast<uint32_t>(data_.vertices.size() - 1);
  }
  // Adds the triangle wound so that it faces along `outward`; drops degenerate ones (the
  // collapsed triangles at a sphere's poles).
  void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    const Vec3 pa = data_.vertices[a].position;
    const Vec3 n = glm::cross(data_.vertices[b].position - pa, data_.vertices[c].position - pa);
    if (glm::dot(n, n) < 1e-12f) return;
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    data_.indices.insert(data_.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
  const MeshVertex& vertex(uint32_t i) const { return data_.vertices[i]; }
  MeshData Take() { return std::move(data_); }

 private:
  MeshData data_;
};

// Segments around a curved shape; a sphere has half as many rings per hemisphere.
int SegmentsOf(MeshDetail detail) {
  switch (detail) {
    case MeshDetail::Full:
      return 24;
    case MeshDetail::Medium:
      return 12;
    case MeshDetail::Low:
      return 8;
  }
  return 24;
}

Vec3 Ring(float angle, float radius, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

MeshData Box() {
  Builder b;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[axis] * sign;
      const Vec3 u = axes[(axis + 1) % 3] * 0.5f;
      const Vec3 v = axes[(axis + 2) % 3] * 0.5f;
      const Vec3 c = n * 0.5f;
      b.Quad(b.Add(c - u - v, n), b.Add(c + u - v, n), b.Add(c + u + v, n), b.Add(c - u + v, n), n);
    }
  }
  return b.Take();
}

MeshData Plane() {
  Builder b;
  const Vec3 up{0, 1, 0};
  b.Quad(b.Add({-5, 0, -5}, up), b.Add({5, 0, -5}, up), b.Add({5, 0, 5}, up), b.Add({-5, 0, 5}, up),
         up);
  return b.Take();
}

// A flat disc facing `normal` (+Y or -Y) at height y.
void Cap(Builder& b, float y, float radius, Vec3 normal, int segments) {
  const uint32_t centre = b.Add({0, y, 0}, normal);
  uint32_t first = 0, previous = 0;
  for (int i = 0; i <= segments; ++i) {
    const uint32_t v =
        i == segments ? first : b.Add(Ring(2 * kPi * i / segments, radius, y), normal);
    if (i == 0)
      first = v;
    else
      b.Triangle(centre, previous, v, normal);
    previous = v;
  }
}

MeshData Cylinder(int segments) {
  Builder b;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    const Vec3 n0 = Ring(a0, 1, 0), n1 = Ring(a1, 1, 0);
    b.Quad(b.Add(Ring(a0, 0.5f, -1), n0), b.Add(Ring(a1, 0.5f, -1), n1),
           b.Add(Ring(a1, 0.5f, 1), n1), b.Add(Ring(a0, 0.5f, 1), n0), Ring((a0 + a1) / 2, 1, 0));
  }
  Cap(b, 1, 0.5f, {0, 1, 0}, segments);
  Cap(b, -1, 0.5f, {0, -1, 0}, segments);
  return b.Take();
}

MeshData Cone(int segments) {
  Builder b;
  // Side normals lean up by the slope: the side rises 1 over a radius of 0.5.
  const float rise = 0.5f;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments, am = (a0 + a1) / 2;
    const Vec3 n0 = Ring(a0, 1, rise), n1 = Ring(a1, 1, rise), nm = Ring(am, 1, rise);
    b.Triangle(b.Add(Ring(a0, 0.5f, -0.5f), n0), b.Add(Ring(a1, 0.5f, -0.5f), n1),
               b.Add({0, 0.5f, 0}, nm), nm);
  }
  Cap(b, -0.5f, 0.5f, {0, -1, 0}, segments);
  return b.Take();
}

// A sphere of `radius` whose upper half is lifted by `halfGap` and lower half lowered by it:
// halfGap 0 is a sphere, halfGap 0.5 with radius 0.5 the 2-high capsule. The gap between the
// halves is bridged by the equator band.
MeshData RoundedShape(float radius, float halfGap, int segments) {
  const int rings = segments / 2;  // per hemisphere
  Builder b;
  const int rows = 2 * rings + 1;  // the two equator rows coincide when halfGap is 0
  std::vector<uint32_t> grid;
  for (int r = 0; r <= rows; ++r) {
    const bool upper = r <= rings;
    const int k = upper ? r : r - 1;  // latitude step, 0 (north pole) .. 2*rings (south pole)
    const float theta = kPi * k / (2 * rings);
    const float lift = upper ? halfGap : -halfGap;
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * kPi * s / segments;
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                   std::sin(theta) * std::sin(phi)};
      grid.push_back(b.Add(n * radius + Vec3(0, lift, 0), n));
    }
  }
  const int stride = segments + 1;
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = grid[r * stride + s], c = grid[(r + 1) * stride + s + 1];
      const uint32_t bb = grid[r * stride + s + 1], d = grid[(r + 1) * stride + s];
      const Vec3 outward =
          b.vertex(a).normal + b.vertex(c).normal + b.vertex(bb).normal + b.vertex(d).normal;
      b.Quad(a, bb, c, d, outward);
    }
  }
  return b.Take();
}

}  // namespace

MeshData BuildPrimitive(engine::MeshPrimitive primitive, MeshDetail detail) {
  const int segments = SegmentsOf(detail);
  switch (primitive) {
    case engine::MeshPrimitive::Box:
      return Box();
    case engine::MeshPrimitive::Cylinder:
      return Cylinder(segments);
    case engine::MeshPrimitive::Sphere:
      return RoundedShape(0.5f, 0, segments);
    case engine::MeshPrimitive::Capsule:
      return RoundedShape(0.5f, 0.5f, segments);
    case engine::MeshPrimitive::Cone:
      return Cone(segments);
    case engine::MeshPrimitive::Plane:
      return Plane();
  }
  return Box();
}

bool IsClosedSurface(const MeshData& mesh) {
  if (mesh.indices.empty()) return false;
  using Point = std::tuple<long, long, long>;  // a position on a 0.1 mm grid
  auto point = [&](uint32_t index) {
    const Vec3 p = mesh.vertices[index].position;
    return Point{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<std::pair<Point, Point>, int> walked;  // directed edge -> times
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = mesh.indices[t + k], b = mesh.indices[t + (k + 1) % 3];
      if (a >= mesh.vertices.size() || b >= mesh.vertices.size()) return false;
      if (++walked[{point(a), point(b)}] > 1) return false;
    }
  for (const auto& [edge, times] : walked)
    if (!walked.count({edge.second, edge.first})) return false;
  return true;
}

MeshData WeldVertices(const MeshData& mesh, WeldBy by) {
  // Exact equality: vertices written for the same corner carry the same numbers.
  using Key = std::array<float, 14>;
  auto keyOf = [&](const MeshVertex& v) {
    Key k{};
    const size_t n = by == WeldBy::Position ? 3 : k.size();
    const float all[14] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y,
                           v.normal.z,   v.color.r,    v.color.g,    v.color.b,  v.color.a,
                           v.surface.x,  v.surface.y,  v.surface.z,  v.surface.w};
    std::copy(all, all + n, k.begin());
    return k;
  };
  MeshData out;
  std::map<Key, uint32_t> first;  // key -> index in out
  std::vector<uint32_t> remap(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const auto [it, added] =
        first.emplace(keyOf(mesh.vertices[i]), static_cast<uint32_t>(out.vertices.size()));
    if (added) out.vertices.push_back(mesh.vertices[i]);
    remap[i] = it->second;
  }
  out.indices.reserve(mesh.indices.size());
  for (uint32_t index : mesh.indices)
    out.indices.push_back(index < remap.size() ? remap[index] : index);
  return out;
}

}  // namespace render
