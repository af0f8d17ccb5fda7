// When a view may draw a frame: only while it, or a window above it, is the active window.
#pragma once

class QWindow;

namespace halvarn {

enum class DrawOccasion { Tick, Paint };

// Tick: the active window is the view or its top-level window. Paint: the active window is
// the view, its parent or its parent's parent, where a missing window and "no active
// window" count as equal. Our own windows take the active window from Qt (the focus
// window); a view inside a foreign X11 window takes it from the window manager
// (_NET_ACTIVE_WINDOW) and the parents from the X11 window tree.
bool ViewIsActive(const QWindow& view, DrawOccasion occasion);

}  // namespace halvarn
