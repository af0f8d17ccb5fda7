// The primary screen's and a host window's sizes, asked before Qt has a connection.
#include "view/x11_early_screen.h"

#include <xcb/randr.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <memory>

namespace halvarn::x11 {

namespace {

// xcb hands out replies in malloc'd memory.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> Own(T* reply) {
  return {reply, &std::free};
}

const xcb_screen_t* ScreenOf(xcb_connection_t* connection, int screenNumber) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int skip = 0; skip < screenNumber && screens.rem > 0; ++skip) xcb_screen_next(&screens);
  return screens.rem > 0 ? screens.data : nullptr;
}

}  // namespace

bool QtWillUseXcb() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty()) return platform.startsWith("xcb");
  return !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
         qgetenv("XDG_SESSION_TYPE") != "wayland";
}

EarlyConnection::EarlyConnection() {
  connection_ = xcb_connect(nullptr, &screenNumber_);
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
  }
}

EarlyConnection::~EarlyConnection() {
  if (connection_) xcb_disconnect(connection_);
}

std::optional<Size> EarlyConnection::PrimaryScreenSize() {
  if (!connection_) return std::nullopt;
  const xcb_screen_t* screen = ScreenOf(connection_, screenNumber_);
  if (!screen) return std::nullopt;
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
  if (!randr || !randr->present) return Size{screen->width_in_pixels, screen->height_in_pixels};
  // All asked at once: one round trip. A server older than 1.5 answers the monitors with an
  // error, which the version reply then explains.
  const auto versionCookie = xcb_randr_query_version(connection_, 1, 5);
  const auto primaryCookie = xcb_randr_get_output_primary(connection_, screen->root);
  const auto monitorsCookie = xcb_randr_get_monitors(connection_, screen->root, 1);
  auto version = Own(xcb_randr_query_version_reply(connection_, versionCookie, nullptr));
  auto primary = Own(xcb_randr_get_output_primary_reply(connection_, primaryCookie, nullptr));
  xcb_generic_error_t* error = nullptr;
  auto monitors = Own(xcb_randr_get_monitors_reply(connection_, monitorsCookie, &error));
  std::free(error);
  if (!version || (version->major_version == 1 && version->minor_version < 5) || !monitors) return std::nullopt;
  const xcb_randr_output_t primaryOutput = primary ? primary->output : XCB_NONE;
  // Qt's primary screen: the monitor marked primary or showing the primary output, else the
  // first one listed.
  std::optional<Size> first;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
       xcb_randr_monitor_info_next(&it)) {
    const Size size{it.data->width, it.data->height};
    if (!first) first = size;
    if (it.data->primary) return size;
    const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(it.data);
    for (int i = 0; i < xcb_randr_monitor_info_outputs_length(it.data); ++i) {
      if (primaryOutput != XCB_NONE && outputs[i] == primaryOutput) return size;
    }
  }
  return first;
}

std::optional<Size> EarlyConnection::ChildWindowSize(std::uint32_t window) {
  if (!connection_ || window == 0) return std::nullopt;
  xcb_generic_error_t* error = nullptr;
  auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), &error));
  std::free(error);
  // A root window is its own root.
  if (!geometry || geometry->root == window) return std::nullopt;
  return Size{geometry->width, geometry->height};
}

}  // namespace halvarn::x11
