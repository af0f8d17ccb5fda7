// CSaverFullWnd: the full-screen saver window, which ends the saver on the user's first sign of life.
#pragma once
#include "view/saver_wnd.h"

namespace halvarn {

// Covers the primary screen above every other window, with no frame and no pointer. It
// closes itself when the mouse moves away from where it was first seen, on a press of the
// left, middle or right button or of any key, and when it or the application loses
// activation. Requests to close it from outside (the window manager) are refused. Closing
// destroys it, and its destruction ends the event loop and so the process.
class CSaverFullWnd : public CSaverWnd {
  Q_OBJECT

 public:
  CSaverFullWnd();
  ~CSaverFullWnd() override;

  void CreateFullScreen();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Deferred, like a posted close: the current event finishes first, and later closing
  // events meet a window that is already on its way out.
  void Close();
};

}  // namespace halvarn
