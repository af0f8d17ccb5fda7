// Shader programs built from the embedded shader files.
#include "render/gl/gl_programs.h"

#include <QFile>

#include "render/gl/gl_context.h"
#include "render/graphics.h"

namespace halvarn {

namespace {
// A compiled shader from a resource file; 0 when it cannot be read or does not compile.
GLuint Compile(QOpenGLExtraFunctions& f, GLenum type, const char* resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray source = file.readAll();
  const GLchar* text = source.constData();
  const auto length = static_cast<GLint>(source.size());
  const GLuint shader = f.glCreateShader(type);
  f.glShaderSource(shader, 1, &text, &length);
  f.glCompileShader(shader);
  GLint compiled = GL_FALSE;
  f.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  f.glDeleteShader(shader);
  return 0;
}

// The linked program of a vertex shader and the one fragment shader; name 0 on failure.
GlProgram Build(QOpenGLExtraFunctions& f, const char* vertexShader) {
  GlProgram program;
  const GLuint vertex = Compile(f, GL_VERTEX_SHADER, vertexShader);
  const GLuint fragment = Compile(f, GL_FRAGMENT_SHADER, ":/halvarn/gl/stage.frag");
  if (vertex != 0 && fragment != 0) {
    program.name = f.glCreateProgram();
    f.glAttachShader(program.name, vertex);
    f.glAttachShader(program.name, fragment);
    f.glLinkProgram(program.name);
    GLint linked = GL_FALSE;
    f.glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      f.glDeleteProgram(program.name);
      program.name = 0;
    }
  }
  // Flagged for deletion: they go with the program, or now when there is none.
  f.glDeleteShader(vertex);
  f.glDeleteShader(fragment);
  if (program.name != 0) {
    program.worldViewProjection = f.glGetUniformLocation(program.name, "uWorldViewProjection");
    program.targetSize = f.glGetUniformLocation(program.name, "uTargetSize");
    program.texture = f.glGetUniformLocation(program.name, "uTexture");
    program.textureSet = f.glGetUniformLocation(program.name, "uTextureSet");
  }
  return program;
}
}  // namespace

GlPrograms::~GlPrograms() {
  if (!gl_ || !gl_->MakeCurrent()) return;
  QOpenGLExtraFunctions& f = gl_->Gl();
  f.glDeleteProgram(transformed_.name);
  f.glDeleteProgram(pretransformed_.name);
}

bool GlPrograms::Load(std::shared_ptr<GlContext> gl) {
  gl_ = std::move(gl);
  QOpenGLExtraFunctions& f = gl_->Gl();
  transformed_ = Build(f, ":/halvarn/gl/transformed.vert");
  pretransformed_ = Build(f, ":/halvarn/gl/pretransformed.vert");
  return transformed_.name != 0 && pretransformed_.name != 0;
}

const GlProgram* GlPrograms::For(std::uint32_t fvf) const {
  switch (fvf) {
    case kGridVertexFvf: return &transformed_;
    case kGlareVertexFvf: return &pretransformed_;
    default: return nullptr;
  }
}

}  // namespace halvarn
