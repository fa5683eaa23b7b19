// Renderer: what a mesh-drawing component shares (the mesh, its material list, shadows).
// Plain data: the front end's renderer reads it every frame; nothing here draws.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/media/material.h"
#include "engine/media/model.h"

namespace engine {

// Built-in meshes, centred on the object's origin, in the object's local units (scale sizes
// them): Box 1 x 1 x 1; Sphere diameter 1; Cylinder and Capsule diameter 1 and height 2 along Y
// (a 2 m figure at scale 1); Cone base diameter 1 at y = -0.5, tip at y = +0.5; Plane 10 x 10
// in XZ at y = 0, facing +Y (a floor of scale (3, 1, 4) is 30 m x 40 m).
enum class MeshPrimitive { Box, Cylinder, Sphere, Capsule, Cone, Plane };
FL_ENUM(MeshPrimitive, Box, Cylinder, Sphere, Capsule, Cone, Plane)

class Renderer : public Component {
 public:
  MeshPrimitive mesh = MeshPrimitive::Box;
  // One entry per sub-mesh; the built-in meshes have one, extra entries draw the mesh again
  // (the last entry wins visually). Empty or null entries draw in the default grey.
  std::vector<AssetRef<Material>> materials;
  bool castShadow = true;
  // When set, the model's node tree is drawn instead of `mesh` (which stays the fallback while the
  // file cannot be read). Its parts with the material named "Paint" draw in the last entry of
  // `materials`; the others in the file's own materials.
  AssetRef<Model> model;

  // The first material, or null.
  const Material* material() const;
  // Every entry of `materials` set to `m` (keeps the list's length, at least one entry).
  void SetAllMaterials(const AssetRef<Material>& m);

  FL_COMPONENT(Renderer, Component, FL_FIELDS(mesh, materials, castShadow, model), FL_OPS())
};

}  // namespace engine
