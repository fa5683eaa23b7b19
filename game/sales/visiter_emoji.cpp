// VisiterEmoji: the sad and happy repeating timers and one emoji pulse.
#include "game/sales/visiter_emoji.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"

namespace game {

void VisiterEmoji::Start() {
  SadEmojiControl();
}

void VisiterEmoji::SadEmojiControl() {
  InvokeRepeating("SadEmojiStart", 0, kPeriodSeconds);
}

// The happy timer started here is already due, so it runs in this same timer pass: the last
// sad emoji and the first happy one start in one frame.
void VisiterEmoji::SadEmojiStart() {
  ShowEmoji(kSadSet, kSadSlots);
  if (!PlatformHasDummy()) return;
  SadEmojiStop();
  HappyEmojiControl();
}

void VisiterEmoji::SadEmojiStop() {
  CancelInvoke("SadEmojiStart");
}

void VisiterEmoji::HappyEmojiControl() {
  InvokeRepeating("HappyEmojiStart", 0, kPeriodSeconds);
}

void VisiterEmoji::HappyEmojiStart() {
  ShowEmoji(kHappySet, kHappySlots);
}

void VisiterEmoji::HappyEmojiStop() {
  CancelInvoke("HappyEmojiStart");
}

// The visitor is drawn before the slot. An emoji drawn again while it still grows restarts: its
// running tween is dropped without completing, so the earlier pulse cannot hide it early.
void VisiterEmoji::ShowEmoji(int set, int slots) {
  engine::Random& random = engine().random();
  const int v = random.Range(0, transform().childCount());
  const int i = random.Range(0, slots);
  engine::Transform& emoji = *transform()
                                  .GetChild(v)
                                  ->GetChild(kEmojiHolderChild)
                                  ->GetChild(set)
                                  ->GetChild(i)
                                  ->GetChild(0);
  engine::tween::Kill(emoji, false);
  emoji.gameObject().SetActive(true);
  emoji.SetLocalScale({0, 0, 0});
  engine::Ref<engine::GameObject> shown(&emoji.gameObject());
  engine::tween::Scale(emoji, {1, 1, 1}, kGrowSeconds).SetRelative().OnComplete([shown] {
    if (shown) shown->SetActive(false);
  });
}

bool VisiterEmoji::PlatformHasDummy() const {
  const engine::Transform* root = transform().parent();
  const engine::Transform* slot = root ? root->GetChild(kPlatformSlotChild) : nullptr;
  return slot && slot->childCount() > 0;
}

std::string VisiterEmoji::Validate() const {
  if (transform().childCount() == 0) return "a visitor group needs at least one visitor as a child";
  const engine::Transform* root = transform().parent();
  if (!root || !root->GetChild(kPlatformSlotChild))
    return "a visitor group must sit under a show platform root whose child 0 is the slot";
  for (const engine::Transform* visitor : transform().children()) {
    const engine::Transform* holder = visitor->GetChild(kEmojiHolderChild);
    if (!holder)
      return "visitor " + visitor->gameObject().name + " needs its emoji holder as child 5";
    for (auto [set, slots] : {std::pair{kHappySet, kHappySlots}, std::pair{kSadSet, kSadSlots}}) {
      const engine::Transform* emojis = holder->GetChild(set);
      if (!emojis || emojis->childCount() < slots)
        return "the emoji holder of " + visitor->gameObject().name + " needs " +
               std::to_string(slots) + " slots in its child " + std::to_string(set);
      for (int i = 0; i < slots; ++i)
        if (!emojis->GetChild(i)->GetChild(0))
          return "every emoji slot of " + visitor->gameObject().name +
                 " needs its emoji as child 0";
    }
  }
  return {};
}

FL_REGISTER_COMPONENT(VisiterEmoji)

}  // namespace game
