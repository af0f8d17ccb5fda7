// Entry point of the setup run mode: the settings dialog, run modally.
#pragma once
#include <cstdint>

namespace halvarn {

struct RunningSaver;

// Runs CSetupDlg modally and returns once it has closed (its result is of no interest).
// ownerWindow is an X11 window id that owns the dialog; 0, or an id that names no
// existing window, opens it without an owner, its frame centred on the screen. Its preview
// runs saver, whose settings store OK writes.
void RunSetupDialog(std::uint32_t ownerWindow, RunningSaver& saver);

}  // namespace halvarn
