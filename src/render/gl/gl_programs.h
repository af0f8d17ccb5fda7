// The two shader programs a device draws with, one per vertex layout.
#pragma once
#include <QOpenGLShaderProgram>
#include <memory>

namespace halvarn {

inline constexpr std::uint32_t kFvfGridVertex = 0x102;   // x, y, z, u, v: 20 bytes
inline constexpr std::uint32_t kFvfGlareVertex = 0x144;  // x, y, z, rhw, diffuse, u, v: 28 bytes

// The byte size of one vertex of a supported layout, 0 for any other.
std::uint32_t VertexSize(std::uint32_t fvf);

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
