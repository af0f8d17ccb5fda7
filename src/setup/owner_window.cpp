// The dialog's foreign owner window: transient parent and placement over it.
#include "setup/owner_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "view/x11_windows.h"

namespace halvarn {

bool AttachToForeignOwner(QWidget& dialog, std::uint32_t windowId) {
  const std::optional<QRect> ownerRect = x11::RootRect(windowId);
  if (!ownerRect) return false;
  dialog.winId();  // the dialog needs its own native window to be owned
  QWindow* owner = QWindow::fromWinId(windowId);
  owner->QObject::setParent(&dialog);  // the wrapper goes with the dialog; the X11 window stays
  dialog.windowHandle()->setTransientParent(owner);
  QRect placed(QPoint(), dialog.size());
  placed.moveCenter(ownerRect->center());
  if (const QScreen* screen = QGuiApplication::screenAt(ownerRect->center())) {
    const QRect area = screen->availableGeometry();
    placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height())));
  }
  dialog.move(placed.topLeft());
  return true;
}

}  // namespace halvarn
