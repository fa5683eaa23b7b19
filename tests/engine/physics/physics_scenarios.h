// Small physics scenes shared by the physics tests and benchmarks: trigger boxes, moving bodies
// and walls, built from code the way a scene file would describe them.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::scenarios {

inline GameObject& AddBoxTrigger(Engine& e, std::string name, Vec3 position, Vec3 size) {
  GameObject& o = e.CreateObject(std::move(name));
  o.transform().SetPosition(position);
  auto& box = o.AddComponent<BoxCollider>();
  box.SetSize(size);
  box.SetTrigger(true);
  return o;
}

inline GameObject& AddWall(Engine& e, std::string name, Vec3 position, Vec3 size) {
  GameObject& o = e.CreateObject(std::move(name));
  o.transform().SetPosition(position);
  o.AddComponent<BoxCollider>().SetSize(size);
  return o;
}

// A velocity-driven body as the player character is: no gravity, no rotation from contacts.
inline Rigidbody& AddBody(GameObject& o, Vec3 velocity = Vec3(0), bool kinematic = false) {
  auto& rb = o.AddComponent<Rigidbody>();
  rb.useGravity = false;
  rb.isKinematic = kinematic;
  rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
  rb.velocity = velocity;
  return rb;
}

inline GameObject& AddSphereBody(Engine& e, std::string name, Vec3 position, Vec3 velocity,
                                 float radius = 0.5f) {
  GameObject& o = e.CreateObject(std::move(name));
  o.transform().SetPosition(position);
  o.AddComponent<SphereCollider>().SetRadius(radius);
  AddBody(o, velocity);
  return o;
}

inline GameObject& AddCapsuleBody(Engine& e, std::string name, Vec3 position, Vec3 velocity,
                                  float radius, float height) {
  GameObject& o = e.CreateObject(std::move(name));
  o.transform().SetPosition(position);
  auto& capsule = o.AddComponent<CapsuleCollider>();
  capsule.SetRadius(radius);
  capsule.SetHeight(height);
  AddBody(o, velocity);
  return o;
}

}  // namespace engine::scenarios
