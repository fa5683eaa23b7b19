// UiCollector: turns canvases into quads: images (sprite shape or picture, colour, fill),
// texts (laid out once and kept while unchanged), button press tints, the floating joystick
// drawn from its visual state, and the haptic edge glow.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/math.h"
#include "render/quad_batch.h"
#include "render/text_layout.h"

namespace engine {
class Canvas;
class Engine;
class FloatingJoystick;
class Graphic;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace render {

class EmojiAtlas;
class FontAtlas;

class UiCollector {
 public:
  explicit UiCollector(const FontAtlas& font, const EmojiAtlas* emoji = nullptr)
      : font_(font), emoji_(emoji) {}

  // Every graphic of `canvas`, back to front, with its object's world matrix (screen pixels
  // for overlays, metres for world-space canvases).
  void AddCanvas(const engine::Canvas& canvas, QuadBatch& out);
  // A joystick without its own visuals: a ring where it is held and a knob at the handle.
  void AddJoystick(const engine::FloatingJoystick& joystick, QuadBatch& out);
  void AddEdgeFlash(engine::Vec2 screen, float strength, QuadBatch& out);
  // A sprite's glyph (an icon or an emoji) fitted into `rect` of the space `m` maps to the
  // batch's; false when it cannot be drawn (no emoji font, a character no face has).
  bool AddSpriteGlyph(const std::string& glyph, const engine::Mat4& m, const engine::Rect& rect,
                      engine::Color tint, QuadBatch& out);
  // Drops cached layouts that were not used since the last call.
  void EndFrame();

  const FontAtlas& font() const { return font_; }

 private:
  struct CachedText {
    std::string text;
    float fontSize = 0;
    int alignment = -1;
    bool bestFit = false;
    float minFontSize = 0;
    int font = -1;
    engine::Rect rect;
    TextLayout layout;
    bool used = false;
  };
  void AddImage(const engine::Image& image, QuadBatch& out);
  void AddText(const engine::Text& text, QuadBatch& out);
  const TextLayout& LayoutOf(const engine::Text& text, const engine::Rect& rect);

  const FontAtlas& font_;
  const EmojiAtlas* emoji_;
  std::unordered_map<const engine::Text*, CachedText> texts_;
};

// Maps a sprite shape (or a picture) and its rect to the quad style it draws with.
QuadStyle SpriteStyle(const engine::Sprite* sprite, engine::Color tint, engine::Vec2 size);
TextStyle TextStyleOf(const engine::Text& text);

}  // namespace render
