// SharedInstance<T>: the one shared instance of a component type. The first copy to be created
// claims it; a later copy destroys its own scene object. Held as a Ref, so it reads null once
// the instance is destroyed (for example by a scene reload) until the next copy claims it.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/handle.h"

namespace game {

template <class T>
class SharedInstance {
 public:
  // The shared instance, or null before one was created and after it was destroyed.
  static T* Get() { return instance_.get(); }

  // Call at creation (Awake). True when `self` is now the shared instance. False when another
  // live instance exists: `self`'s scene object is then destroyed (at the end of the frame) and
  // the caller does nothing more. An instance already being destroyed gives way to `self`.
  static bool Claim(T& self) {
    T* current = instance_.get();
    if (current && current != &self && !current->destroyPending()) {
      self.engine().Destroy(self.gameObject());
      return false;
    }
    instance_ = engine::Ref<T>(&self);
    return true;
  }

 private:
  static inline engine::Ref<T> instance_;
};

}  // namespace game
