// Front-end helpers shared by `play` and `shot`.
#include "app/frontend_support.h"

#include <regex>

#include "app/data_root.h"
#include "engine/core/engine.h"
#include "engine/media/haptics.h"

namespace app {

std::optional<FrameSize> ParseFrameSize(const std::string& text) {
  // Five digits at most keep stoi from overflowing: 99999 is read, then refused as above kMaxSide.
  // Static, so the pattern is compiled once.
  static const std::regex pattern(R"(^([0-9]{1,5})[xX]([0-9]{1,5})$)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) return std::nullopt;
  FrameSize size{std::stoi(m[1].str()), std::stoi(m[2].str())};
  if (size.width < kMinSide || size.height < kMinSide || size.width > kMaxSide ||
      size.height > kMaxSide)
    return std::nullopt;
  return size;
}

render::RendererOptions GameRendererOptions() {
  render::RendererOptions options;
  // Set first, since the font look-ups below search this folder. When it is empty, BundledOr
  // returns the system paths unchanged.
  options.dataRoot = DataRoot();
  options.fonts.body = BundledOr(options.dataRoot, options.fonts.body);
  options.fonts.display = BundledOr(options.dataRoot, options.fonts.display);
  options.fonts.icons = BundledOr(options.dataRoot, options.fonts.icons);
  options.emojiFont = BundledOr(options.dataRoot, options.emojiFont);
  return options;
}

engine::Component* WinLoseScreenComponent(engine::Engine& engine) {
  for (engine::Component* c : engine.allComponents()) {
    // Passes over empty slots, components waiting to be destroyed and those under an inactive
    // object.
    if (!c || c->destroyPending() || !c->gameObject().activeInHierarchy()) continue;
    const engine::OpInfo* op = c->type().FindOp("LevelWinLoseScreenOpen");
    // The name alone is not enough: OpenWinLoseScreen passes a bool, so the operation must take
    // one.
    if (op && op->argKind == engine::OpArg::Kind::Bool) return c;
  }
  return nullptr;
}

bool OpenWinLoseScreen(engine::Engine& engine, bool win) {
  engine::Component* c = WinLoseScreenComponent(engine);
  if (!c) return false;
  engine::OpArg arg;
  arg.kind = engine::OpArg::Kind::Bool;
  arg.b = win;
  // FindOp needs no null test here, as WinLoseScreenComponent chose this component by the same
  // look-up.
  c->type().FindOp("LevelWinLoseScreenOpen")->invoke(*c, arg);
  return true;
}

render::FrameEffects EffectsOf(const engine::Engine& engine) {
  render::FrameEffects effects;
  if (const auto* haptics = engine.Find<engine::Haptics>(); haptics && haptics->cueActive()) {
    // Fades out over the cue's length.
    const double age = engine.time().frameTime - haptics->cueStartTime();
    // 1 at the cue's start and 0.5 halfway; max keeps it from going below 0 past the cue's length.
    effects.edgeFlash = static_cast<float>(std::max(0.0, 1.0 - age / engine::Haptics::kCueSeconds));
  }
  return effects;
}

}  // namespace app
