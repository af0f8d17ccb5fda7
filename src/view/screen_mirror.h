// ScreenMirror: the full-screen saver's window on a further screen, showing the saver's frames.
#pragma once
#include <QWindow>
#include <memory>

#include "view/frame_canvas.h"

class QScreen;

namespace halvarn {

// Covers its screen like the saver's own window, with no frame and no pointer, and draws
// nothing itself: each frame the scene's device presents goes into it as well (the OpenGL
// device's GlDevice::AddMirror, or the software device's view target showing it on the
// canvas here). Its input goes to the saver window, whose closing rules then hold over every
// screen; requests to close it from outside are refused.
class ScreenMirror : public QWindow {
  Q_OBJECT

 public:
  ScreenMirror(QScreen* screen, QWindow& saver);
  // Where software frames are shown; null for an OpenGL window.
  FrameCanvas* Canvas() const { return canvas_.get(); }

 protected:
  bool event(QEvent* event) override;

 private:
  QWindow& saver_;
  std::unique_ptr<FrameCanvas> canvas_;
};

}  // namespace halvarn
