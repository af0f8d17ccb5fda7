// Sizes read on an X11 connection of the saver's own before Qt connects, so that work sized by them starts before Qt's start.
#pragma once
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "render/graphics.h"

namespace halvarn::x11 {

// Whether Qt's platform will be X11 (xcb) on this environment: QT_QPA_PLATFORM naming xcb
// first, or, with none named, an X display and no sign of a Wayland session (Qt prefers
// Wayland where WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland is set).
bool QtWillUseXcb();

// A connection to $DISPLAY of the saver's own. Keep it until Qt's application object is
// made: a connection that closed before Qt's opened would let a server with no other client
// reset under Qt as it connects.
class EarlyConnection {
 public:
  EarlyConnection();
  ~EarlyConnection();
  EarlyConnection(const EarlyConnection&) = delete;
  EarlyConnection& operator=(const EarlyConnection&) = delete;

  // The primary screen's size in pixels as Qt picks it: RandR's monitor marked primary or
  // showing the primary output, else the first monitor listed; the X screen's size on a
  // server without RandR. Nothing without a connection, without monitors, or with a RandR
  // older than 1.5 (whose outputs would need asking one by one).
  std::optional<Size> PrimaryScreenSize();

  // The size of a window that is not a root window; nothing when none such exists.
  std::optional<Size> ChildWindowSize(std::uint32_t window);

 private:
  xcb_connection_t* connection_ = nullptr;
  int screenNumber_ = 0;
};

}  // namespace halvarn::x11
