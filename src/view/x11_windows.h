// Questions about X11 windows of other clients, asked on the application's own connection.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include <QRect>
#include <QSize>

namespace halvarn::x11 {

using WindowId = std::uint32_t;

// False when the application does not run on an X11 display.
bool Available();

// Whether an X11 display ($DISPLAY) accepts a connection of its own, which is closed again.
// Asked only after Qt's platform failed to start: on a server with no other client, that
// close resets the server.
bool DisplayReachable();

// Why the saver cannot draw on the X screen ($DISPLAY's) the application shows its windows
// on: fewer than 16 bits per pixel, or a root visual other than TrueColor (Qt paints widgets
// and picks window visuals from it). Nothing when it can, and when the application draws on
// no X11 display. Qt's own connection on xcb; on the offscreen platform, which reaches OpenGL
// through the X display, a connection of its own, made and closed again.
std::optional<std::string> UndrawableScreenReason();

// Asks for the window's structure events (size changes, destruction) in addition to what
// this client already selects on it. False when no such window exists (0 never does).
bool WatchStructure(WindowId window);

// The window's size in pixels, or nothing when the window does not exist.
std::optional<QSize> WindowSize(WindowId window);

// The window's rectangle in root-window coordinates, or nothing when it does not exist.
std::optional<QRect> RootRect(WindowId window);

struct TreePosition {
  WindowId root = 0;
  WindowId parent = 0;  // 0 for a root window
};
// Nothing when the window does not exist.
std::optional<TreePosition> PositionInTree(WindowId window);

// The window manager's active window on that root (_NET_ACTIVE_WINDOW), 0 when none is set.
WindowId ActiveWindow(WindowId root);

}  // namespace halvarn::x11
