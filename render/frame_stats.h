// FrameStats: what the last frame cost and drew, for the debug overlay and the benchmark.
#pragma once

namespace render {

struct FrameStats {
  int drawCalls = 0;
  int meshInstances = 0;
  int shadowCasters = 0;    // instances drawn into this frame's shadow map
  int lastingCasters = 0;   // instances drawn again into the lasting shadow map
  int triangles = 0;        // lit triangles submitted (each instance's mesh counted in full)
  int shadowTriangles = 0;  // triangles submitted to the shadow maps
  int quads = 0;
  int objectsVisited = 0;
  double collectMs = 0;  // CPU: scene walk into the draw list
  double drawMs = 0;     // CPU: GL calls issued (the GPU may still be working)
};

}  // namespace render
