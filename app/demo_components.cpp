// The demo scene's one behaviour until the factory exists: a spinner that counts its turns in
// the progress store, so a run shows objects, fields and stored keys moving.
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"

namespace app {

class DemoSpinner final : public engine::Component {
 public:
  float degreesPerSecond = 90;
  std::string turnsKey = "DemoTurns";
  float angle = 0;

  void Update() override {
    angle += degreesPerSecond * engine().time().deltaTime;
    transform().SetLocalEulerAngles({0, angle, 0});
    if (angle >= 360) {
      angle -= 360;
      engine().prefs().SetInt(turnsKey, engine().prefs().GetInt(turnsKey) + 1);
    }
  }
  FL_COMPONENT(DemoSpinner, engine::Component, FL_FIELDS(degreesPerSecond, turnsKey, angle),
               FL_OPS())
};
FL_REGISTER_COMPONENT(DemoSpinner)

}  // namespace app
