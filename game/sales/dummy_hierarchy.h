// The scene structure that dummies, the dummy area and the show platforms rely on: child
// indexes of the dummy holder, the line root and the show platform root, and the tags that tell
// the tutorial dummy, the mirrored layout and the three platform roots apart.
#pragma once

#include <string_view>

namespace game::hierarchy {

// The dummy holder: the dummy object's parent, the object that moves; a child of the dummy area.
inline constexpr int kHolderDummy = 0;
inline constexpr int kHolderEffect = 2;       // shown while the finished dummy gets up
inline constexpr int kHolderBigMoney = 3;     // template of the big money pickup (inactive)
inline constexpr int kHolderSingleMoney = 4;  // template of the single money pickup (inactive)

// A body part of the dummy: child 0 is its element slot, child 1 the effect played when a
// welding arm leaves the slot.
inline constexpr int kBodyPartSlot = 0;
inline constexpr int kBodyPartEffect = 1;

// The line root (the dummy area's parent): the walk targets of platforms 1, 2, 3.
inline constexpr int kFirstWalkTarget = 8;

// The show platform root (the parent of a show platform slot).
inline constexpr int kRootSlot = 0;
inline constexpr int kRootWorthText = 1;
inline constexpr int kRootDefaultDummy = 3;
inline constexpr int kRootSingleMoneyArea = 4;
inline constexpr int kRootBigMoneyArea = 5;

// The default dummy's own child that is its single money template (inactive).
inline constexpr int kDefaultDummySingleMoney = 4;

inline constexpr std::string_view kTutorialDummyTag = "TutorialDummy";
inline constexpr std::string_view kMirroredLayoutTag = "tersdummy";  // on walk target 1
inline constexpr std::string_view kRoot1Tag = "1show";
inline constexpr std::string_view kRoot2Tag = "2show";
inline constexpr std::string_view kRoot3Tag = "3show";

}  // namespace game::hierarchy
