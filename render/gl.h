// The one include for OpenGL: desktop GL 3.3 core prototypes, resolved by GLVND's libOpenGL
// (no loader). Shaders keep to the GLSL ES 3.00 subset so that an ES port swaps only #version.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
