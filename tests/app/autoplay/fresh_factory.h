// The bot's tests that step a session of their own play the factory on a throw-away store, on the
// screen an input script gives (as the bot's own runs do).
#pragma once

#include "app/session.h"

namespace autoplay_test {

inline app::SessionOptions FreshFactory() {
  app::SessionOptions o;
  o.scene = FORGELINE_SOURCE_DIR "/scenes/factory.json";
  o.fresh = true;
  o.scriptFixesScreen = true;
  return o;
}

}  // namespace autoplay_test
