// Placing a dialog without an owner: its frame centred on the screen.
#pragma once

class QWidget;

namespace halvarn {

// Centres the dialog, frame included, on the primary screen's available area (the screen
// less panels and docks). Call before it is shown. The frame is not known until a window
// manager has framed the window, so the dialog is centred again, frame and all, when it is
// first exposed; without a window manager there is no frame and it stays where it is.
void CentreOnScreen(QWidget& dialog);

}  // namespace halvarn
