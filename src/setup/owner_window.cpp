// The dialog's foreign owner window, looked up and sized through xcb.
#include "setup/owner_window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace halvarn {

namespace {
template <class Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The error of a failed request is taken here, so it is not reported as a fault of the program.
template <class Reply, class Cookie>
XcbReply<Reply> Ask(Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                    xcb_connection_t* connection, Cookie cookie) {
  xcb_generic_error_t* error = nullptr;
  XcbReply<Reply> answer(reply(connection, cookie, &error), &std::free);
  std::free(error);
  return answer;
}
}  // namespace

std::optional<QRect> ForeignWindowRect(std::uint32_t windowId) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (windowId == 0 || !x11) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const auto geometry = Ask(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, windowId));
  if (!geometry) return std::nullopt;
  const auto origin = Ask(xcb_translate_coordinates_reply, connection,
                          xcb_translate_coordinates(connection, windowId, geometry->root, 0, 0));
  if (!origin) return std::nullopt;
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool AttachToForeignOwner(QWidget& dialog, std::uint32_t windowId) {
  const std::optional<QRect> ownerRect = ForeignWindowRect(windowId);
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
