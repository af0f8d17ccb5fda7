// How each pixel format's bytes are handed to and read from OpenGL.
#pragma once
#include <QOpenGLExtraFunctions>

#include "render/graphics.h"

namespace halvarn {

struct GlTexelLayout {
  GLenum internalFormat;
  GLenum format;
  GLenum type;
  bool luminanceAlpha;  // two channels shown as grey (first byte) with alpha (second byte)
};

// Null for a format OpenGL cannot take byte for byte.
const GlTexelLayout* TexelLayoutFor(PixelFormat format);

// Tells OpenGL how a packed rectangle of pixels sits in processor memory; ResetPixelStore
// restores the defaults that other OpenGL users of the context expect.
void SetPixelStore(QOpenGLExtraFunctions& gl, std::uint32_t rowLengthPixels);
void ResetPixelStore(QOpenGLExtraFunctions& gl);

}  // namespace halvarn
