// Shader programs built from the embedded shader files.
#include "render/gl/gl_programs.h"

#include "render/graphics.h"

namespace halvarn {

namespace {
// The shader files open with a block comment: Qt places its own lines after a #version
// that follows one, but not after a line comment.
std::unique_ptr<QOpenGLShaderProgram> Build(const char* vertexShader) {
  auto program = std::make_unique<QOpenGLShaderProgram>();
  if (!program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertexShader) ||
      !program->addShaderFromSourceFile(QOpenGLShader::Fragment, ":/halvarn/gl/stage.frag") || !program->link()) {
    return nullptr;
  }
  return program;
}
}  // namespace

bool GlPrograms::Load() {
  transformed_ = Build(":/halvarn/gl/transformed.vert");
  pretransformed_ = Build(":/halvarn/gl/pretransformed.vert");
  return transformed_ && pretransformed_;
}

QOpenGLShaderProgram* GlPrograms::For(std::uint32_t fvf) {
  switch (fvf) {
    case kGridVertexFvf: return transformed_.get();
    case kGlareVertexFvf: return pretransformed_.get();
    default: return nullptr;
  }
}

}  // namespace halvarn
