// EGL surfaceless context: eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA) works with
// DISPLAY unset, where plain eglGetDisplay fails; the desktop GL API is bound, not ES.
#include "render/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace render {
namespace {

// Call it straight after the failing call: eglGetError reports only the latest EGL call and resets
// the code.
std::string EglErrorText(const char* what) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, eglGetError());
  return buf;
}

// A bare strstr would also accept a longer name that contains this one, so a hit counts only
// between spaces or the list's ends. Looking for "EGL_KHR_image" in "EGL_KHR_image_base
// EGL_KHR_image" rejects the first hit, which '_' follows, and accepts the second. A null list
// counts as empty.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
  // Without a display this asks for client extensions; the result is null where EGL cannot answer
  // that, which HasExtension takes as not found.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    error = "offscreen rendering needs EGL's surfaceless platform (Mesa's libegl-mesa0)";
    return nullptr;
  }
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    error = "offscreen rendering needs eglGetPlatformDisplayEXT";
    return nullptr;
  }
  EGLDisplay display =
      getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    error = EglErrorText("eglInitialize on the surfaceless platform");
    return nullptr;
  }
  // From here each early return runs the destructor, which skips the context while `context_` is
  // null. The error text is built before that, so the cleanup's EGL calls cannot replace the code.
  std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
  ctx->display_ = display;
  // EGL starts each thread on OpenGL ES, so this has to precede eglCreateContext.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = EglErrorText("eglBindAPI(EGL_OPENGL_API)");
    return nullptr;
  }
  // The surface type defaults to windows; 0 lifts that demand so that configs without window
  // support match too.
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  eglChooseConfig(display, configAttribs, &config, 1, &configs);
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  // Mesa also accepts no config at all (EGL_KHR_no_config_context) for surfaceless contexts.
  EGLContext context = eglCreateContext(display, configs > 0 ? config : EGL_NO_CONFIG_KHR,
                                        EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    error = EglErrorText("creating a GL 3.3 core context");
    return nullptr;
  }
  // Stored before it is made current, so that a failure below still destroys it.
  ctx->context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = EglErrorText("eglMakeCurrent without a surface");
    return nullptr;
  }
  return ctx;
}

// Needed before GL calls whenever another context has become current on this thread.
void OffscreenContext::MakeCurrent() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

OffscreenContext::~OffscreenContext() {
  if (!display_) return;
  // Released first, because EGL defers destroying a context that is still current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  // The display is shared process-wide by Mesa; terminating it would break a later context.
}

}  // namespace render
