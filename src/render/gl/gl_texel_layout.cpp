// Pixel formats as OpenGL sees them, little-endian bytes as the processor sees them.
#include "render/gl/gl_texel_layout.h"

namespace halvarn {

const GlTexelLayout* TexelLayoutFor(PixelFormat format) {
  // Bytes B, G, R, A (or filler): BGRA bytes in that order. Unsized storage lets OpenGL keep
  // them in that order (Mesa does), so the cloud texture's upload every frame is a copy, not
  // a swap of red and blue in every texel; sampling gives the same values either way.
  static constexpr GlTexelLayout kBgra8{GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE, false};
  // Luminance byte then alpha byte: red and green, shown through a swizzle.
  static constexpr GlTexelLayout kLuminanceAlpha8{GL_RG8, GL_RG, GL_UNSIGNED_BYTE, true};
  // One 16-bit word, alpha in the top nibble down to blue in the bottom one.
  static constexpr GlTexelLayout kBgra4{GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
  switch (format) {
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8: return &kBgra8;
    case PixelFormat::A8L8: return &kLuminanceAlpha8;
    case PixelFormat::A4R4G4B4: return &kBgra4;
    case PixelFormat::Unknown: break;
  }
  return nullptr;
}

void SetPixelStore(QOpenGLExtraFunctions& gl, std::uint32_t rowLengthPixels) {
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowLengthPixels));
  gl.glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(rowLengthPixels));
}

void ResetPixelStore(QOpenGLExtraFunctions& gl) {
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

}  // namespace halvarn
