// Sprite: a flat picture for sprite renderers and UI images, either a built-in shape in one
// colour or a PNG file of the project's own, named relative to the scene file defining it.
#pragma once

#include <string>

#include "engine/core/reflection.h"

namespace engine {

// Built-in shapes fill the sprite's rectangle; the renderer draws them without a texture.
enum class SpriteShape { Rectangle, RoundedRectangle, Circle, Ring, Triangle, Arrow };
FL_ENUM(SpriteShape, Rectangle, RoundedRectangle, Circle, Ring, Triangle, Arrow)

class Sprite final : public Asset {
 public:
  Color color;                                 // multiplied with the image (or the shape's fill)
  SpriteShape shape = SpriteShape::Rectangle;  // used when `image` is empty
  std::string image;                           // e.g. "sprites/emoji_happy.png"; empty: the shape
  // A character drawn instead of the shape, fitted into the rect: an icon of the icon font
  // (U+E000..U+F8FF, tinted by the colour) or a colour emoji (drawn in its own colours times
  // the colour); the shape stands in where the renderer lacks the font.
  std::string glyph;
  Vec2 size{1, 1};  // world units at scale 1 (sprite renderers)

  bool hasImage() const { return !image.empty(); }
  // The image file to open (checked to exist at load); empty for a shape.
  const std::string& imagePath() const { return imagePath_; }
  std::string OnLoaded() override;

  FL_ASSET(Sprite, "sprites", FL_FIELDS(color, shape, image, glyph, size))

 private:
  std::string imagePath_;
};

}  // namespace engine
