// The Recast bake (heightfield, regions, contours, polygons, detail) and the Detour mesh.
#include "engine/nav/nav_mesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Bakes collected triangles into a single Detour tile, then answers nearest-point and path queries
// on it. Bake sizes the voxel grid with ConfigOf, refuses grids outside the limits, lets
// BuildPolyMesh run the Recast stages and packs the polygons for Detour; the object is returned
// only once mesh, query and filter are all set. Nearest raises a world point by heightOffset_
// before searching, and StraightPath uses it for both ends and lowers the corners again on output.
// Polygon refs travel as uint32_t in the header, hence the check on their width.
static_assert(std::is_same_v<dtPolyRef, uint32_t>, "Detour must be built with 32-bit poly refs");

// Detour's filter passes a polygon only if its flags meet the include flags, and Recast leaves
// every flag 0: walkable polygons get this one.
constexpr unsigned short kWalkable = 1;
// At the default 0.2 m cell this allows floors of about 819 m a side.
constexpr int kMaxGridCells = 4096;  // per side
// Recast writes out of bounds on a grid without a whole cell each way; with fewer than three the
// walkable area could not keep any agent radius anyway.
constexpr int kMinGridCells = 3;  // per side

// Recast objects must go back through Recast's own free functions; as unique_ptr deleters these
// also run on every early return.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail =
    std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

rcConfig ConfigOf(const NavGeometry& g) {
  const NavBakeSettings& s = g.settings;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(g.vertices.data(), static_cast<int>(g.vertices.size() / 3), cfg.bmin, cfg.bmax);
  // Room above the highest surface. The bottom stays on the lowest vertex (the floor), which
  // makes a flat floor's voxel top exactly one cell above it (see heightOffset()).
  cfg.bmax[1] += s.agentHeight;
  // The grid size is set by GridCells: Recast's own count converts a float beyond int (a floor
  // scaled by 3e38) to int, which is undefined and came out negative.
  return cfg;
}

// Walkable polygons from the triangles; each stage as Recast's own pipeline orders them.
bool BuildPolyMesh(const NavGeometry& g, const rcConfig& cfg, rcPolyMesh& pmesh,
                   rcPolyMeshDetail& dmesh, std::string& error) {
  rcContext ctx(false);
  const int nv = static_cast<int>(g.vertices.size() / 3);
  const int nt = g.triangleCount();
  const float* verts = g.vertices.data();
  Heightfield hf(rcAllocHeightfield());
  if (!hf ||
      !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the heightfield";
    return false;
  }
  // Only triangles within the slope limit get marked walkable. Steeper ones keep the null area but
  // are still rasterised, so they block.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, g.triangles.data(), nt,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, g.triangles.data(), areas.data(), nt, *hf,
                            cfg.walkableClimb)) {
    error = "rasterising the triangles failed";
    return false;
  }
  // This filter can make spans walkable again, so it runs before the two that reject ledges and
  // low headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  CompactHeightfield chf(rcAllocCompactHeightfield());
  ContourSet cset(rcAllocContourSet());
  // Each stage reads what the one before it produced, and the chain stops at the first failure.
  // Erosion precedes the distance field so that regions form only on ground the agent's centre may
  // occupy.
  if (!chf || !cset ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
      !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, pmesh) ||
      !rcBuildPolyMeshDetail(&ctx, pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             dmesh)) {
    error = "building the walkable polygons failed";
    return false;
  }
  // Recast reports success even when no polygon is left, so this needs its own test.
  if (pmesh.npolys == 0) {
    error = "no walkable area is left (floor covered by obstacles, or narrower than the agent)";
    return false;
  }
  for (int i = 0; i < pmesh.npolys; ++i)
    if (pmesh.areas[i] == RC_WALKABLE_AREA) pmesh.flags[i] = kWalkable;
  return true;
}

}  // namespace

// The deleters are defined here because the header only forward-declares the Detour classes.
void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const {
  dtFreeNavMesh(m);
}
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const {
  dtFreeNavMeshQuery(q);
}

// Out of line because destroying filter_ needs the complete dtQueryFilter type.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Bake(const NavGeometry& g, std::string& error) {
  if (g.triangles.empty()) {
    error = "there is no floor to bake (no active NavMeshSurface)";
    return nullptr;
  }
  rcConfig cfg = ConfigOf(g);
  // In double, so that neither the extent nor the count can overflow.
  double cells[2];
  for (int axis = 0; axis < 2; ++axis) {
    const int i = axis == 0 ? 0 : 2;
    const double extent = double(cfg.bmax[i]) - double(cfg.bmin[i]);
    if (!std::isfinite(extent)) {
      error = "the floor's corners are not finite numbers (is it scaled beyond a float?)";
      return nullptr;
    }
    cells[axis] = extent / double(cfg.cs) + 0.5;
  }
  if (cells[0] > kMaxGridCells || cells[1] > kMaxGridCells) {
    error =
        Str("the floor is too large for the cell size (", std::floor(cells[0]), " x ",
            std::floor(cells[1]), " cells of ", cfg.cs, " m; at most ", kMaxGridCells, " a side)");
    return nullptr;
  }
  cfg.width = static_cast<int>(cells[0]);
  cfg.height = static_cast<int>(cells[1]);
  if (cfg.width < kMinGridCells || cfg.height < kMinGridCells) {
    error = Str("the floor is too small for the cell size (", cfg.width, " x ", cfg.height,
                " cells of ", cfg.cs, " m; at least ", kMinGridCells, " a side)");
    return nullptr;
  }
  PolyMesh pmesh(rcAllocPolyMesh());
  PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
  if (!pmesh || !dmesh || !BuildPolyMesh(g, cfg, *pmesh, *dmesh, error)) return nullptr;

  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  p.walkableHeight = g.settings.agentHeight;
  p.walkableRadius = g.settings.agentRadius;
  p.walkableClimb = g.settings.agentClimb;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    error = "the polygons do not fit one Detour tile";
    return nullptr;
  }
  std::unique_ptr<NavMesh> out(new NavMesh());
  out->mesh_.reset(dtAllocNavMesh());
  if (!out->mesh_ || dtStatusFailed(out->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "Detour refused the navmesh data";
    return nullptr;
  }
  out->query_.reset(dtAllocNavMeshQuery());
  if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_.get(), 2048))) {
    error = "out of memory for the navmesh query";
    return nullptr;
  }
  out->filter_ = std::make_unique<dtQueryFilter>();
  out->filter_->setIncludeFlags(kWalkable);
  out->polyCount_ = pmesh->npolys;
  out->heightOffset_ = cfg.ch;
  return out;
}

// Vectors are passed to Detour as three consecutive floats. `nav` and `poly` are written only on
// success.
bool NavMesh::Nearest(Vec3 p, Vec3 halfExtents, Vec3& nav, uint32_t& poly) const {
  const Vec3 c = ToNav(p);
  dtPolyRef ref = 0;
  float found[3];
  const dtStatus status = query_->findNearestPoly(&c.x, &halfExtents.x, filter_.get(), &ref, found);
  // Success with ref 0 means nothing walkable in the box.
  if (dtStatusFailed(status) || ref == 0) return false;
  nav = {found[0], found[1], found[2]};
  poly = ref;
  return true;
}

}  // namespace engine

namespace engine {

bool NavMesh::StraightPath(Vec3 from, Vec3 to, Vec3 halfExtents, std::vector<Vec3>& corners) const {
  constexpr int kMaxPolys = 256;
  corners.clear();
  Vec3 start, end;
  uint32_t startRef = 0, endRef = 0;
  if (!Nearest(from, halfExtents, start, startRef) || !Nearest(to, halfExtents, end, endRef))
    return false;
  dtPolyRef polys[kMaxPolys];
  int polyCount = 0;
  if (dtStatusFailed(query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(), polys,
                                      &polyCount, kMaxPolys)) ||
      polyCount == 0)
    return false;
  // A partial path ends on the last polygon reached: aim at its point nearest the goal.
  Vec3 goal = end;
  if (polys[polyCount - 1] != endRef)
    query_->closestPointOnPoly(polys[polyCount - 1], &end.x, &goal.x, nullptr);
  float points[kMaxPolys * 3];
  int pointCount = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &goal.x, polys, polyCount, points, nullptr,
                                              nullptr, &pointCount, kMaxPolys)))
    return false;
  for (int i = 0; i < pointCount; ++i)
    corners.push_back(ToWorld({points[3 * i], points[3 * i + 1], points[3 * i + 2]}));
  return !corners.empty();
}

}  // namespace engine
