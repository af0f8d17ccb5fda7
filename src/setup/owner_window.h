// Giving a dialog a foreign X11 window as its owner.
#pragma once
#include <cstdint>

class QWidget;

namespace halvarn {

// Makes the existing X11 window the dialog's transient parent and centres the dialog over
// it, kept on the owner's screen. False, and the dialog left alone, for 0 or an id that
// names no window.
bool AttachToForeignOwner(QWidget& dialog, std::uint32_t windowId);

}  // namespace halvarn
