// X11 window and screen queries over Qt's xcb connection.
#include "view/x11_windows.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace halvarn::x11 {

namespace {

// Every query below starts from Qt's own xcb connection, reached through the QX11Application
// native interface. It is null before the QGuiApplication exists or on a platform other than xcb,
// so each query then answers nothing, false or 0.
xcb_connection_t* Connection() {
  auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->connection() : nullptr;
}

// xcb hands out replies and errors in malloc'd memory.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> Own(T* reply) {
  // Wrapping a null reply is harmless, since free does nothing on null; callers then test the
  // pointer.
  return Reply<T>(reply, &std::free);
}

// The function-local static runs the lambda once, on the first call, with that call's connection;
// later calls return the stored atom without a round trip. Passing only_if_exists 0 makes the
// server create the atom when no client has yet.
xcb_atom_t ActiveWindowAtom(xcb_connection_t* connection) {
  static const xcb_atom_t atom = [connection] {
    static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
    auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof(kName) - 1, kName), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }();
  return atom;
}

// X visual classes are numbered 0 to 5 in this order. Any other value, including the 0xff that
// ScreenReason keeps when it finds no root visual, reads "unknown".
const char* VisualClassName(std::uint8_t visualClass) {
  static constexpr const char* kNames[] = {"StaticGray",  "GrayScale", "StaticColor",
                                           "PseudoColor", "TrueColor", "DirectColor"};
  return visualClass < std::size(kNames) ? kNames[visualClass] : "unknown";
}

// The saver needs at least 5-6-5 bits of red, green and blue straight from the pixel.
std::optional<std::string> ScreenReason(xcb_connection_t* connection, int screenNumber) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Steps to the screen numbered in $DISPLAY. A number beyond the server's screens leaves rem at 0
  // and no reason is given.
  for (int skip = 0; skip < screenNumber && screens.rem > 0; ++skip) xcb_screen_next(&screens);
  if (screens.rem == 0) return std::nullopt;
  const xcb_screen_t& screen = *screens.data;
  // 0xff means the root visual was not found among the allowed depths, so the TrueColor test below
  // fails.
  std::uint8_t rootClass = 0xff;
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == screen.root_visual) rootClass = visuals.data->_class;
    }
  }
  // Example: depth 24 TrueColor passes. Depth 8 PseudoColor yields "... has 8 bits per pixel in
  // PseudoColor, and the saver needs 16 or more in TrueColor".
  if (screen.root_depth >= 16 && rootClass == XCB_VISUAL_CLASS_TRUE_COLOR) return std::nullopt;
  const char* display = std::getenv("DISPLAY");
  return "cannot draw on the X display \"" + std::string(display ? display : "") + "\": its screen has " +
         std::to_string(screen.root_depth) + " bits per pixel in " + VisualClassName(rootClass) +
         ", and the saver needs 16 or more in TrueColor";
}

}  // namespace

std::optional<std::string> UndrawableScreenReason() {
  char* host = nullptr;
  int displayNumber = 0, screenNumber = 0;
  // Only the screen number is wanted from $DISPLAY, and xcb's allocated host name is freed. On a
  // parse failure the number stays 0.
  if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber)) std::free(host);
  if (xcb_connection_t* connection = Connection()) return ScreenReason(connection, screenNumber);
  // Neither xcb nor offscreen: no X display is drawn on, so there is nothing to report.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) return std::nullopt;
  // xcb_connect writes its own screen number over the parsed one.
  xcb_connection_t* own = xcb_connect(nullptr, &screenNumber);
  std::optional<std::string> reason;
  // No display at all is the OpenGL set-up's failure to tell.
  if (xcb_connection_has_error(own) == 0) reason = ScreenReason(own, screenNumber);
  // xcb_connect returns a connection object even on failure, and it must be disconnected either
  // way.
  xcb_disconnect(own);
  return reason;
}

bool Available() { return Connection() != nullptr; }

bool DisplayReachable() {
  // A null screen pointer, because only whether the connection opens matters here.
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
  // OR keeps every event Qt already selects; replacing the mask would stop Qt's own events on that
  // window.
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // The checked request with xcb_request_check waits for the server's answer. A window destroyed
  // after the attributes reply therefore shows up as an error and yields false.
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
  // Translating the window's (0, 0) into its root's coordinates gives its origin there, for
  // example (100, 50) for a window placed at that point. The size comes from the geometry reply.
  auto origin = Own(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
  if (!origin) return std::nullopt;
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::optional<TreePosition> PositionInTree(WindowId window) {
  xcb_connection_t* connection = Connection();
  if (!connection || window == 0) return std::nullopt;
  // The tree reply also lists children, but only root and parent are kept. X reports no parent for
  // a root window, which becomes 0.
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
  // A value that is not 32-bit, such as an 8-bit string, or that is shorter than 4 bytes, counts
  // as no active window.
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4) return 0;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
}

}  // namespace halvarn::x11
