// Engine time. Frame and fixed-step times are derived from integer counts, never summed, so the
// same run gives the same times; deltaTime is a 32-bit float as game code sums it.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  double time = 0;      // this frame's time; inside the fixed-step stage the step's time
  float deltaTime = 0;  // frame time; fixedDeltaTime inside the fixed-step stage
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // most catch-up of fixed steps in one frame
  int targetFrameRate = 60;
  uint64_t frameCount = 0;      // frames begun so far; the first frame is 1
  uint64_t fixedStepCount = 0;  // fixed steps run so far
  double frameTime = 0;         // this frame's time, also inside the fixed-step stage
  double fixedTime = 0;         // time of the last fixed step
  bool inFixedStep = false;
};

// The shortest physics step a scene may ask for, and the most steps one frame runs: past them a
// step's work outgrows a frame and the factory stops moving (1e-9 s would be 3e8 steps a frame).
inline constexpr double kMinFixedDeltaTime = 0.001;
inline constexpr int kMaxFixedStepsPerFrame = 100;

// Due times compare with this tolerance.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
