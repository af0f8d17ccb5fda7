// ScreenMirror: the full-screen saver's window on a further screen, showing the saver's frames.
#pragma once
#include <QWindow>

class QScreen;

namespace halvarn {

// Covers its screen like the saver's own window, with no frame and no pointer, and draws
// nothing itself: the scene's device presents each frame into it as well (GlDevice::
// AddMirror). Its input goes to the saver window, whose closing rules then hold over every
// screen; requests to close it from outside are refused.
class ScreenMirror : public QWindow {
  Q_OBJECT

 public:
  ScreenMirror(QScreen* screen, QWindow& saver);

 protected:
  bool event(QEvent* event) override;

 private:
  QWindow& saver_;
};

}  // namespace halvarn
