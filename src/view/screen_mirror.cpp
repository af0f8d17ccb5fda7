// The further screens' full-screen windows: placement and passing input on.
#include "view/screen_mirror.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>

#include "view/view_target.h"

namespace halvarn {

ScreenMirror::ScreenMirror(QScreen* screen, QWindow& saver) : saver_(saver), canvas_(PrepareMirrorWindow(*this)) {
  setFlags(saver.flags());
  setCursor(Qt::BlankCursor);
  setScreen(screen);
  setGeometry(screen->geometry());
  setWindowStates(Qt::WindowFullScreen);
  setVisible(true);
}

bool ScreenMirror::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
      // Positions stay in this window's coordinates: a pointer first seen here and then over
      // the saver window has moved, which is what the comparison is for.
      return QCoreApplication::sendEvent(&saver_, event);
    case QEvent::Close:
      event->ignore();
      return true;
    default:
      return QWindow::event(event);
  }
}

}  // namespace halvarn
