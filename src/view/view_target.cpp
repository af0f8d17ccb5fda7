// The two kinds of view window and the software kind's mirrors.
#include "view/view_target.h"

#include <QSurfaceFormat>

#include "view/view_renderer.h"

namespace halvarn {

Size WindowClientSize(const QWindow& window) {
  const QSize pixels = window.size() * window.devicePixelRatio();
  return {pixels.width(), pixels.height()};
}

bool SoftViewTarget::ShowFrame(const FramePixels& frame) {
  const bool shown = canvas_.Show(frame);
  for (const Mirror& mirror : mirrors_) {
    if (mirror.window) mirror.canvas->Show(frame);
  }
  return shown;
}

void SoftViewTarget::AddMirror(QWindow& mirror, FrameCanvas& canvas) { mirrors_.push_back({&mirror, &canvas}); }

std::unique_ptr<RenderWindow> MakeViewTarget(QWindow& window) {
  if (ViewsShowSoftwareFrames()) {
    window.setSurfaceType(QSurface::RasterSurface);
    return std::make_unique<SoftViewTarget>(window);
  }
  window.setSurfaceType(QSurface::OpenGLSurface);
  window.setFormat(GlSurfaceFormat());
  return std::make_unique<GlViewTarget>(window);
}

std::unique_ptr<FrameCanvas> PrepareMirrorWindow(QWindow& window) {
  if (ViewsShowSoftwareFrames()) {
    window.setSurfaceType(QSurface::RasterSurface);
    return std::make_unique<FrameCanvas>(window);
  }
  window.setSurfaceType(QSurface::OpenGLSurface);
  window.setFormat(GlSurfaceFormat());
  return nullptr;
}

}  // namespace halvarn
