// ShaderProgram: a linked vertex + fragment pair. Bodies are written once in the subset that
// GLSL 3.30 core and GLSL ES 3.00 share; only the version preamble differs by dialect.
#pragma once

#include <string>
#include <string_view>

namespace render {

enum class GlslDialect { Desktop330, Es300 };
enum class ShaderStage { Vertex, Fragment };

// The version line (and for ES the default precisions) followed by `body`.
std::string ComposeShader(GlslDialect dialect, ShaderStage stage, std::string_view body);

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links in the current context. On failure returns false and `error` names the
  // program and carries the driver's log.
  bool Build(std::string_view name, GlslDialect dialect, std::string_view vertexBody,
             std::string_view fragmentBody, std::string& error);
  bool valid() const { return program_ != 0; }
  unsigned id() const { return program_; }
  void Use() const;
  // -1 when the uniform is absent or optimised away (setting it is then a no-op in GL).
  int Uniform(const char* name) const;

 private:
  unsigned program_ = 0;
};

}  // namespace render
