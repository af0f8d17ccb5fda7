// The preview's parent window on X11 and on Wayland.
#include "view/preview_place.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace halvarn {

PreviewPlace PlaceForPreview(QWidget& control) {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    QWidget* dialog = control.window();
    return {dialog->windowHandle(), QRect(control.mapTo(dialog, QPoint(0, 0)), control.size())};
  }
  return {control.windowHandle(), control.rect()};
}

}  // namespace halvarn
