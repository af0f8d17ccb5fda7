// What a view hands the graphics system as its render window: an OpenGL window, or a raster one that shows software frames.
#pragma once
#include <QWindow>
#include <memory>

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
// the window's size into.
class SoftViewTarget final : public SoftRenderWindow {
 public:
  explicit SoftViewTarget(QWindow& window) : window_(window), canvas_(window) {}
  Size ClientSize() const override { return WindowClientSize(window_); }
  bool ShowFrame(const FramePixels& frame) override { return canvas_.Show(frame); }
  WritableFrame BeginFrame(Size size) override { return canvas_.Begin(size); }
  bool ShowWrittenFrame(const FramePixels&) override {
    canvas_.ShowWritten();
    return true;
  }
  void PrefaultBuffer() { canvas_.PrefaultBuffer(); }

 private:
  QWindow& window_;
  FrameCanvas canvas_;
};

// Prepares a window of the process's view kind (see ViewsShowSoftwareFrames) before it is
// created, and returns the render window to make its device on.
std::unique_ptr<RenderWindow> MakeViewTarget(QWindow& window);

// Once the view's window is created at its size: a software view's buffer faulted in ahead
// of its first frame (FrameCanvas::PrefaultBuffer); nothing for an OpenGL view.
void PrefaultViewBuffer(RenderWindow& target);

}  // namespace halvarn
