// Small navigation scenes shared by the navigation tests and benchmarks: a floor, box obstacles
// and agents, built from code the way a scene file would describe them.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"

namespace engine::scenarios {

inline NavMeshSurface& AddFloor(Engine& e, Vec2 size, Vec3 position = Vec3(0)) {
  GameObject& o = e.CreateObject("Floor");
  o.transform().SetPosition(position);
  auto& s = o.AddComponent<NavMeshSurface>();
  s.size = size;
  return s;
}

// A solid box standing on the floor at `footprint` (x, z), marked as a navigation obstacle.
inline GameObject& AddObstacle(Engine& e, std::string name, Vec2 footprint, Vec3 size) {
  GameObject& o = e.CreateObject(std::move(name));
  o.transform().SetPosition({footprint.x, size.y * 0.5f, footprint.y});
  o.AddComponent<BoxCollider>().SetSize(size);
  o.AddComponent<NavMeshObstacle>();
  return o;
}

inline NavMeshAgent& AddAgent(Engine& e, std::string name, Vec3 position) {
  GameObject& o = e.CreateObject(std::move(name));
  o.transform().SetPosition(position);
  return o.AddComponent<NavMeshAgent>();
}

}  // namespace engine::scenarios
