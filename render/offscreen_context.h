// OffscreenContext: a desktop GL 3.3 core context with no window and no X server (EGL on Mesa's
// surfaceless platform). Drawing goes into a Framebuffer; used by `forgeline shot` and the tests.
#pragma once

#include <memory>
#include <string>

namespace render {

class OffscreenContext {
 public:
  // Creates the context and makes it current on this thread. Null with `error` saying what is
  // missing (no EGL surfaceless platform, no GL 3.3 core) when the machine cannot provide it.
  static std::unique_ptr<OffscreenContext> Create(std::string& error);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  void MakeCurrent();

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
};

}  // namespace render
