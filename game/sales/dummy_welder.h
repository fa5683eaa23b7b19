// DummyWelder: what the dummy area asks of the arms that weld onto its dummies. The welding arms
// build on the dummy records and implement it; the area reaches them only through it.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class Dummy;

class DummyWelder {
 public:
  // Welds onto `dummy` from now on (null: none).
  virtual void WeldOnto(Dummy* dummy) = 0;
  // A new dummy has taken the old one's place: an arm with a piece in hand carries it there,
  // an empty-handed one rests, unless its own next step is due (it keeps that step).
  virtual void ServeNewDummy() = 0;

 protected:
  ~DummyWelder() = default;
};

// The welder among `object`'s components; null when it has none.
DummyWelder* FindDummyWelder(const engine::GameObject& object);

}  // namespace game
