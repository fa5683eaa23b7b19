// The one include for OpenGL: desktop GL 3.3 core prototypes, resolved by GLVND's libOpenGL
// (no loader); in the page, emscripten's GLES 3 on WebGL 2. Shaders keep to the GLSL ES 3.00 subset
// so that the page swaps only the #version prelude.
#pragma once

#ifdef __EMSCRIPTEN__
// The page: OpenGL ES 3.0 on WebGL 2, the subset the renderer keeps to.
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif
