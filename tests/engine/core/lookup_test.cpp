// Component lookups by type: the engine's type info for types with their own FL_COMPONENT (a
// base type finds its subclasses, a subclass without the macro and an interface still match by
// RTTI), and the per-type lists behind FindObjectsOfType kept right as components come and go.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

struct Marker {
  virtual ~Marker() = default;
};

class Shape : public Component {
 public:
  FL_COMPONENT(Shape, Component, FL_FIELDS(), FL_OPS())
};
FL_REGISTER_COMPONENT(Shape)

class Box final : public Shape, public Marker {
 public:
  FL_COMPONENT(Box, Shape, FL_FIELDS(), FL_OPS())
};
FL_REGISTER_COMPONENT(Box)

// No macro of its own: its TypeInfo would be Shape's, so only RTTI can tell a Ball.
class Ball : public Shape {};

template <class T>
std::vector<GameObject*> ObjectsOf(const Engine& e) {
  std::vector<GameObject*> out;
  for (T* t : e.FindObjectsOfType<T>()) out.push_back(&dynamic_cast<Component*>(t)->gameObject());
  return out;
}

TEST(LookupTest, TypesMatchByTypeInfoOrElseByRtti) {
  Engine e;
  GameObject& box = e.CreateObject("box");
  Box& b = box.AddComponent<Box>();
  GameObject& shape = e.CreateObject("shape");
  Shape& s = shape.AddComponent<Shape>();

  EXPECT_EQ(box.GetComponent<Shape>(), &b);
  EXPECT_EQ(box.GetComponent<Box>(), &b);
  EXPECT_EQ(box.GetComponent<Marker>(), &b);
  EXPECT_EQ(shape.GetComponent<Box>(), nullptr);
  EXPECT_EQ(shape.GetComponent<Shape>(), &s);
  EXPECT_EQ(shape.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(shape.GetComponent<Ball>(), nullptr) << "Shape's type info does not make it a Ball";
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&box, &shape}));
  EXPECT_EQ(ObjectsOf<Box>(e), (std::vector<GameObject*>{&box}));
  EXPECT_EQ(ObjectsOf<Marker>(e), (std::vector<GameObject*>{&box}));
  EXPECT_EQ(e.FindObjectOfType<Ball>(), nullptr);
}

TEST(LookupTest, TheListOfATypeFollowsAddsDestroysAndActivation) {
  Engine e;
  GameObject& first = e.CreateObject("first");
  first.AddComponent<Shape>();
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&first}));  // the list starts here

  GameObject& second = e.CreateObject("second");
  second.AddComponent<Box>();
  GameObject& third = e.CreateObject("third");
  third.AddComponent<Shape>();
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&first, &second, &third}));

  third.SetActive(false);
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&first, &second}));
  third.SetActive(true);

  e.Destroy(second);
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&first, &third})) << "pending at once";
  e.Step();
  e.DestroyImmediate(first);
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&third}));

  GameObject& copy = e.Instantiate(third);
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&third, &copy}));

  GameObject& kept = e.CreateTemplate("template");
  kept.AddComponent<Shape>();
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&third, &copy}))
      << "templates are outside";

  e.ClearScene();
  EXPECT_TRUE(ObjectsOf<Shape>(e).empty());
  GameObject& after = e.CreateObject("after");
  after.AddComponent<Box>();
  EXPECT_EQ(ObjectsOf<Shape>(e), (std::vector<GameObject*>{&after}));
}

}  // namespace
