#include "engine/core/random.h"

namespace engine {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps the draw unbiased.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = gen_();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over [0, 2^24] inclusive of both ends.
  uint64_t r = gen_() % ((1u << 24) + 1);
  return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

}  // namespace engine
