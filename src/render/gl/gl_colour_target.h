// A 32-bit colour texture with a framebuffer on it: the back buffer, and the GPU copy of an image.
#pragma once
#include <QOpenGLExtraFunctions>

#include "render/graphics.h"

namespace halvarn {

class GlContext;

// RGBA8 storage filled from B, G, R, X memory bytes, so uploads, blits between two targets
// and read-backs move every byte unchanged.
struct GlColourTarget {
  GLuint texture = 0;
  GLuint framebuffer = 0;

  // On the current context. False, with nothing left behind, on an OpenGL error or an
  // incomplete framebuffer.
  bool Create(GlContext& gl, Size size);
  // The context must be current; safe on an empty target.
  void Destroy(GlContext& gl);
};

}  // namespace halvarn
