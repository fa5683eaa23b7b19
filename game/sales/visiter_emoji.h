// VisiterEmoji: the visitor group around one show platform. Every 3 s one random visitor shows
// a random emoji that grows over 5 s and is hidden again: sad while the platform is empty, and
// happy for good from the first pulse after a dummy has been placed on the platform's slot.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class VisiterEmoji : public engine::Component {
 public:
  void Start() override;

  void SadEmojiControl();
  void SadEmojiStart();
  void SadEmojiStop();
  void HappyEmojiControl();
  void HappyEmojiStart();
  void HappyEmojiStop();

  // The group's children are the visitors (at least one); the group's parent is a show
  // platform root whose child 0 is the slot that receives the displayed dummy.
  std::string Validate() const override;

  FL_COMPONENT(VisiterEmoji, engine::Component, FL_FIELDS(),
               FL_OPS(SadEmojiControl, SadEmojiStart, SadEmojiStop, HappyEmojiControl,
                      HappyEmojiStart, HappyEmojiStop))

  // Child 5 of a visitor holds its emojis: child 0 the happy set, child 1 the sad set; child 0
  // of each slot is the emoji itself, inactive while not shown.
  static constexpr int kEmojiHolderChild = 5;
  static constexpr int kHappySet = 0;
  static constexpr int kSadSet = 1;
  static constexpr int kHappySlots = 8;
  static constexpr int kSadSlots = 5;
  static constexpr int kPlatformSlotChild = 0;  // of the group's parent
  static constexpr float kPeriodSeconds = 3;
  static constexpr float kGrowSeconds = 5;

 private:
  void ShowEmoji(int set, int slots);
  bool PlatformHasDummy() const;
};

}  // namespace game
