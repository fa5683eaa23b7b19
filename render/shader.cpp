// Shader compilation with readable errors: the driver's info log is passed on whole.
#include "render/shader.h"

#include <utility>
#include <vector>

#include "render/gl.h"

namespace render {
namespace {

// GL reports a length of 0 when there is no log and otherwise counts the closing zero. The buffer
// therefore holds at least one zeroed char, and an empty log comes back as an empty string.
std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  return log.data();
}

// Returns a shader the caller must delete, or 0 on failure; `log` is written only on failure.
GLuint Compile(GLenum kind, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log belongs to the shader object, so it is copied out before the delete.
    log = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// GLSL wants #version ahead of everything but blanks and comments, so the preamble goes in front
// and `body` must not bring a version line of its own.
std::string ComposeShader(GlslDialect dialect, ShaderStage stage, std::string_view body) {
  std::string out;
  if (dialect == GlslDialect::Desktop330) {
    out = "#version 330 core\n";
  } else {
    out = "#version 300 es\n";
    // ES has no default float precision in fragment shaders.
    if (stage == ShaderStage::Fragment) out += "precision highp float;\nprecision highp int;\n";
  }
  out += body;
  return out;
}

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

// Zeroing the source leaves one owner, so its destructor does not delete the program that has just
// moved here.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  // Without this check a self-move would delete the program and then keep its dead name.
  if (this != &other) {
    if (program_) glDeleteProgram(program_);
    program_ = std::exchange(other.program_, 0);
  }
  return *this;
}

bool ShaderProgram::Build(std::string_view name, GlslDialect dialect, std::string_view vertexBody,
                          std::string_view fragmentBody, std::string& error) {
  std::string log;
  GLuint vs =
      Compile(GL_VERTEX_SHADER, ComposeShader(dialect, ShaderStage::Vertex, vertexBody), log);
  if (!vs) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint fs =
      Compile(GL_FRAGMENT_SHADER, ComposeShader(dialect, ShaderStage::Fragment, fragmentBody), log);
  if (!fs) {
    // The vertex shader has already compiled by now and nothing else holds it, so this early
    // return has to free it.
    glDeleteShader(vs);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it: GL keeps it until the program goes, so both can be
  // released here, before the link result is known, and neither outcome leaks them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(name) + " link: " + InfoLog(program, true);
    glDeleteProgram(program);
    return false;
  }
  // The old program is replaced only once the new one has linked, so a failed Build leaves the
  // previous program usable. Uniform locations taken from the old program must be looked up again
  // after a success.
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

void ShaderProgram::Use() const {
  glUseProgram(program_);
}

int ShaderProgram::Uniform(const char* name) const {
  return glGetUniformLocation(program_, name);
}

}  // namespace render
