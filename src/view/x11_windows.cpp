// X11 window queries over Qt's xcb connection.
#include "view/x11_windows.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace halvarn::x11 {

namespace {

xcb_connection_t* Connection() {
  auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->connection() : nullptr;
}

// xcb hands out replies and errors in malloc'd memory.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

xcb_atom_t ActiveWindowAtom(xcb_connection_t* connection) {
  static const xcb_atom_t atom = [connection] {
    static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
    auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof(kName) - 1, kName), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }();
  return atom;
}

}  // namespace

bool Available() { return Connection() != nullptr; }

bool DisplayReachable() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

bool WatchStructure(WindowId window) {
  xcb_connection_t* connection = Connection();
  if (!connection || window == 0) return false;
  // Event masks are per client: keep whatever this client (Qt) already asks of the window.
  auto attributes = Own(xcb_get_window_attributes_reply(
      connection, xcb_get_window_attributes(connection, window), nullptr));
  if (!attributes) return false;
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  auto error = Own(xcb_request_check(
      connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask)));
  return !error;
}

std::optional<QSize> WindowSize(WindowId window) {
  xcb_connection_t* connection = Connection();
  if (!connection || window == 0) return std::nullopt;
  auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) return std::nullopt;
  return QSize(geometry->width, geometry->height);
}

std::optional<QRect> RootRect(WindowId window) {
  xcb_connection_t* connection = Connection();
  if (!connection || window == 0) return std::nullopt;
  auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) return std::nullopt;
  auto origin = Own(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
  if (!origin) return std::nullopt;
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::optional<TreePosition> PositionInTree(WindowId window) {
  xcb_connection_t* connection = Connection();
  if (!connection || window == 0) return std::nullopt;
  auto tree = Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
  if (!tree) return std::nullopt;
  return TreePosition{tree->root, tree->parent};
}

WindowId ActiveWindow(WindowId root) {
  xcb_connection_t* connection = Connection();
  if (!connection || root == 0) return 0;
  const xcb_atom_t atom = ActiveWindowAtom(connection);
  if (atom == XCB_ATOM_NONE) return 0;
  // Any type: window managers write WINDOW, hand-set values are often CARDINAL or INTEGER.
  auto property = Own(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4) return 0;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
}

}  // namespace halvarn::x11
