// Seeded random source. The mapping from generator output to ranges is our own, so a seed gives
// the same numbers on every standard library.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Integer in [min, max) (max exclusive); min when the range is empty.
  int Range(int min, int max);
  // Float in [min, max] (both inclusive).
  float Range(float min, float max);
  float value();  // [0, 1]

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
