// DebugOverlay: the window's Dear ImGui panel (F1): the frame's stages with their times, live
// object count, draw statistics, service numbers and the recent log lines.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "render/frame_stats.h"

namespace render {

class Window;

struct DebugInfo {
  struct Stage {
    const char* name;
    double ms;
  };
  std::vector<Stage> stages;        // the front end's steps, in frame order
  std::vector<Stage> engineStages;  // the engine's ten stages inside the simulate step
  double frameMs = 0;
  double simulatedSeconds = 0;
  size_t objects = 0;
  FrameStats render;
  std::vector<std::pair<std::string, double>> services;  // Service::ReportStats of each service
};

class DebugOverlay {
 public:
  // Hooks ImGui into the window (its callbacks chain to the window's own). Null when ImGui's
  // GL backend cannot start.
  static std::unique_ptr<DebugOverlay> Create(Window& window, std::string& error);
  ~DebugOverlay();
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  // True when the pointer is over the panel: the game should not see that click.
  bool wantsMouse() const;
  // Builds and draws the panel over whatever the framebuffer holds.
  void Draw(const DebugInfo& info);

 private:
  DebugOverlay() = default;
};

}  // namespace render
