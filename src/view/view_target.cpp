// The two kinds of view window.
#include "view/view_target.h"

#include <QSurfaceFormat>

#include "view/view_renderer.h"

namespace halvarn {

Size WindowClientSize(const QWindow& window) {
  const QSize pixels = window.size() * window.devicePixelRatio();
  return {pixels.width(), pixels.height()};
}

namespace {

// Before the window is created: a raster surface for software frames, else an OpenGL one.
void PrepareSurface(QWindow& window) {
  if (ViewsShowSoftwareFrames()) {
    window.setSurfaceType(QSurface::RasterSurface);
  } else {
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.setFormat(GlSurfaceFormat());
  }
}

}  // namespace

std::unique_ptr<RenderWindow> MakeViewTarget(QWindow& window) {
  PrepareSurface(window);
  if (ViewsShowSoftwareFrames()) return std::make_unique<SoftViewTarget>(window);
  return std::make_unique<GlViewTarget>(window);
}

void PrefaultViewBuffer(RenderWindow& target) {
  if (auto* soft = dynamic_cast<SoftViewTarget*>(&target)) soft->PrefaultBuffer();
}

}  // namespace halvarn
