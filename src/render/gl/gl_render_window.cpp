// The surface format that OpenGL devices and the windows they present into share.
#include "render/gl/gl_render_window.h"

#include <QSurfaceFormat>

namespace halvarn {

QSurfaceFormat GlSurfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setDepthBufferSize(0);
  format.setStencilBufferSize(0);
  format.setAlphaBufferSize(0);
  return format;
}

}  // namespace halvarn
