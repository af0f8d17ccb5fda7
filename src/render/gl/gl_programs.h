// The two shader programs a device draws with, one per vertex layout.
#pragma once
#include <QOpenGLExtraFunctions>
#include <cstdint>
#include <memory>

namespace halvarn {

class GlContext;

// A linked program and the places of the uniforms the draws set (-1 where it has none).
struct GlProgram {
  GLuint name = 0;
  GLint worldViewProjection = -1;
  GLint targetSize = -1;
  GLint texture = -1;
  GLint textureSet = -1;
};

// Built with the context's own functions rather than Qt's shader class, whose library the
// saver would otherwise load in every mode for this one use.
class GlPrograms {
 public:
  GlPrograms() = default;
  ~GlPrograms();
  GlPrograms(const GlPrograms&) = delete;
  GlPrograms& operator=(const GlPrograms&) = delete;

  // Compiles and links both from the embedded shader files; the context must be current.
  bool Load(std::shared_ptr<GlContext> gl);
  // Null for an unsupported layout.
  const GlProgram* For(std::uint32_t fvf) const;

 private:
  std::shared_ptr<GlContext> gl_;
  GlProgram transformed_;
  GlProgram pretransformed_;
};

}  // namespace halvarn
