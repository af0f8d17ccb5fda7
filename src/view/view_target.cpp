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
  ShowInMirrors(frame);
  return shown;
}

bool SoftViewTarget::ShowWrittenFrame(const FramePixels& frame) {
  canvas_.ShowWritten();
  ShowInMirrors(frame);
  return true;
}

void SoftViewTarget::ShowInMirrors(const FramePixels& frame) {
  for (const Mirror& mirror : mirrors_) {
    if (mirror.window) mirror.canvas->Show(frame);
  }
}

void SoftViewTarget::AddMirror(QWindow& mirror, FrameCanvas& canvas) { mirrors_.push_back({&mirror, &canvas}); }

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

std::unique_ptr<FrameCanvas> PrepareMirrorWindow(QWindow& window) {
  PrepareSurface(window);
  return ViewsShowSoftwareFrames() ? std::make_unique<FrameCanvas>(window) : nullptr;
}

}  // namespace halvarn
