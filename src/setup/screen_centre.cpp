// Centring a dialog's frame on the screen, once before it is shown and once when it is framed.
#include "setup/screen_centre.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace halvarn {

namespace {

// QWidget::move places a window's frame; the frame is the window's own rectangle until a
// window manager has put one around it.
void CentreFrame(QWidget& dialog, const QRect& area) {
  QRect frame = dialog.geometry().marginsAdded(dialog.windowHandle()->frameMargins());
  frame.moveCenter(area.center());
  dialog.move(frame.topLeft());
}

class CentreWhenFramed : public QObject {
 public:
  CentreWhenFramed(QWidget& dialog, const QRect& area) : QObject(&dialog), dialog(dialog), area(area) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && dialog.windowHandle()->isExposed()) {
      CentreFrame(dialog, area);
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget& dialog;
  const QRect area;
};

}  // namespace

void CentreOnScreen(QWidget& dialog) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  dialog.winId();  // the native window, whose frame is asked for
  CentreFrame(dialog, area);
  dialog.windowHandle()->installEventFilter(new CentreWhenFramed(dialog, area));
}

}  // namespace halvarn
