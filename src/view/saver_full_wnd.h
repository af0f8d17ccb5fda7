// CSaverFullWnd: the full-screen saver window, which ends the saver on the user's first sign of life.
#pragma once
#include <QPointF>
#include <memory>
#include <vector>

#include "view/saver_wnd.h"

namespace halvarn {

class ScreenView;

// Covers the primary screen above every other window, with no frame and no pointer, and
// every further screen with a window of its own (ScreenView) that draws the scene at that
// screen's size after each of this window's frames. It closes itself when the mouse moves away
// from where it was first seen, on a press of the left, middle or right button or of any
// key (over any of its screens), and when the focus leaves its windows or the application
// loses activation. Requests to close it from outside (the window manager) are refused.
// Closing destroys it with its further windows, and its destruction ends the event loop and so the
// process.
class CSaverFullWnd : public CSaverWnd {
  Q_OBJECT

 public:
  explicit CSaverFullWnd(RunningSaver& saver);
  ~CSaverFullWnd() override;

  void CreateFullScreen();

 protected:
  void DrawFurtherViews() override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Deferred, like a posted close: the current event finishes first, and later closing
  // events meet a window that is already on its way out.
  void Close();
  void CloseUnlessFocusStaysWithUs();

  std::vector<std::unique_ptr<ScreenView>> screenViews_;
  // The first mouse position seen over the window, in its own coordinates, (-1, -1) until
  // then; kept from then on. Unrounded: on a scaled screen a move of one device pixel is a
  // fraction of a logical one.
  QPointF firstMousePos{-1, -1};
};

}  // namespace halvarn
