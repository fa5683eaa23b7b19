// AudioClipType: which clip AudioManager plays, the index into its clip list.
#pragma once

#include "engine/core/reflection.h"

namespace game {

enum class AudioClipType { Click = 0 };
FL_ENUM(AudioClipType, Click)

}  // namespace game
