// What a view hands the graphics system as its render window: an OpenGL window, or a raster one that shows software frames.
#pragma once
#include <QPointer>
#include <QWindow>
#include <memory>
#include <vector>

#include "render/gl/gl_render_window.h"
#include "render/soft/soft_render_window.h"
#include "view/frame_canvas.h"

namespace halvarn {

// The window's client size in device pixels.
Size WindowClientSize(const QWindow& window);

// An OpenGL-surface window for the OpenGL device.
class GlViewTarget final : public GlRenderWindow {
 public:
  explicit GlViewTarget(QWindow& window) : window_(window) {}
  Size ClientSize() const override { return WindowClientSize(window_); }
  QWindow* GlWindow() const override { return &window_; }

 private:
  QWindow& window_;
};

// A raster window for the software device, whose backing store the device writes frames of
// the window's size into. Every frame it shows goes to its mirrors too
// (the full-screen saver's windows on further screens), each scaled to its own size; a
// mirror's trouble is not the frame's, and a mirror that is gone is passed over.
class SoftViewTarget final : public SoftRenderWindow {
 public:
  explicit SoftViewTarget(QWindow& window) : window_(window), canvas_(window) {}
  Size ClientSize() const override { return WindowClientSize(window_); }
  bool ShowFrame(const FramePixels& frame) override;
  WritableFrame BeginFrame(Size size) override { return canvas_.Begin(size); }
  bool ShowWrittenFrame(const FramePixels& frame) override;
  // The canvas belongs to the mirror window, and is used only while that window lives.
  void AddMirror(QWindow& mirror, FrameCanvas& canvas);

 private:
  struct Mirror {
    QPointer<QWindow> window;
    FrameCanvas* canvas;
  };
  void ShowInMirrors(const FramePixels& frame);

  QWindow& window_;
  FrameCanvas canvas_;
  std::vector<Mirror> mirrors_;
};

// Prepares a window of the process's view kind (see ViewsShowSoftwareFrames) before it is
// created, and returns the render window to make its device on.
std::unique_ptr<RenderWindow> MakeViewTarget(QWindow& window);
// Makes a further window of the view kind (before it is created), to show what a view's
// device shows; for the software kind, the canvas that shows it.
std::unique_ptr<FrameCanvas> PrepareMirrorWindow(QWindow& window);

}  // namespace halvarn
