#pragma once

#include <string>

#include <epoxy/gl.h>

namespace engine {

// A linked vertex + fragment program. Construction throws std::runtime_error with the driver's log
// when a stage does not compile or the program does not link.
class GlProgram {
 public:
  GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint id() const { return id_; }
  void Use() const { glUseProgram(id_); }
  // -1 for a uniform the driver optimised away (setting it is then a no-op).
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// The programs' sources (GLSL 330 core).
namespace gl_shaders {
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kFlatVertex;  // interface lists and lines
extern const char* const kFlatFragment;
extern const char* const kPostVertex;
extern const char* const kPostFragment;
// The source with lines of #define after its #version line.
std::string WithDefines(const char* source, const char* defines);
}  // namespace gl_shaders

}  // namespace engine
