// The two shader programs a device draws with, one per vertex layout.
#pragma once
#include <QOpenGLShaderProgram>
#include <memory>

namespace halvarn {

class GlPrograms {
 public:
  // Compiles and links both from the embedded shader files; the context must be current.
  bool Load();
  // Null for an unsupported layout.
  QOpenGLShaderProgram* For(std::uint32_t fvf);

 private:
  std::unique_ptr<QOpenGLShaderProgram> transformed_;
  std::unique_ptr<QOpenGLShaderProgram> pretransformed_;
};

}  // namespace halvarn
