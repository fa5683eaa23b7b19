// What the window and the screenshot commands share: the data folder that sprite pictures are
// read from, the window/shot size option, the win/lose debug screens and the haptic cue.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "render/scene_collector.h"
#include "render/scene_renderer.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace app {

struct FrameSize {
  int width = 540;
  int height = 960;
};
inline constexpr int kMinSide = 16;
inline constexpr int kMaxSide = 8192;

// "540x960" -> 540 x 960; empty when malformed or a side lies outside [kMinSide, kMaxSide].
std::optional<FrameSize> ParseFrameSize(const std::string& text);

// The renderer's options for the game: sprite pictures from the data folder (app/data_root.h),
// the fonts it bundles when installed, else the system's.
render::RendererOptions GameRendererOptions();

// Opens the game's win (true) or lose screen. The default calls LevelWinLoseScreenOpen(win)
// on the first component that offers it; false when none does.
using WinLoseHook = std::function<bool(engine::Engine&, bool win)>;
bool OpenWinLoseScreen(engine::Engine& engine, bool win);
// The component that OpenWinLoseScreen calls; null when none offers it.
engine::Component* WinLoseScreenComponent(engine::Engine& engine);

// The screen effects of this frame: the edge glow while a haptic pulse's cue lasts.
render::FrameEffects EffectsOf(const engine::Engine& engine);

}  // namespace app
