// The interface images that the win and lose screens fade: the screen's own background and the
// images on their banner and light elements, checked at load so the fades always find them.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"

namespace game::screen {

// Only for elements that CheckImages passed.
inline engine::Image& ImageOf(const engine::Transform& element) {
  return *element.gameObject().GetComponent<engine::Image>();
}

// Empty when every element carries an image, else the first one without.
inline std::string CheckImages(std::initializer_list<const engine::Transform*> elements) {
  for (const engine::Transform* element : elements)
    if (!element->gameObject().GetComponent<engine::Image>())
      return element->gameObject().name + " needs an Image";
  return {};
}

// As CheckImages, and the screen's own object (its background) too.
inline std::string CheckScreenImages(const engine::Component& screenPart,
                                     std::initializer_list<const engine::Transform*> elements) {
  if (!screenPart.GetComponent<engine::Image>())
    return "the screen's own object needs an Image (its background)";
  return CheckImages(elements);
}

}  // namespace game::screen
