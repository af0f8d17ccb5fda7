// The kind of render window an OpenGL device presents into, and the surface format it needs.
#pragma once
#include "render/graphics.h"

class QWindow;
class QSurfaceFormat;

namespace halvarn {

// A render window backed by a QWindow whose surfaceType is QSurface::OpenGLSurface. The
// window must have GlSurfaceFormat() set before it is created. A device made on any other
// RenderWindow draws off screen.
class GlRenderWindow : public RenderWindow {
 public:
  virtual QWindow* GlWindow() const = 0;
};

// Desktop OpenGL 3.3 core profile, double-buffered, no depth, stencil or alpha channel.
QSurfaceFormat GlSurfaceFormat();

}  // namespace halvarn
