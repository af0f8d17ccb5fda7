// Opening the help: halvarn.chm in the desktop's viewer for compiled help, else the same
// pages as HTML in the browser (stock desktops register no CHM viewer).
#pragma once
#include <optional>
#include <string>

namespace halvarn {

// Opens the help of the data directory dataDir: halvarn.chm when the desktop has a default
// application for compiled help, else help/index.html, with the default application for
// HTML or else the default browser's own command. Returns nothing when one of them was
// handed to the desktop, and also when the data directory holds neither file (or cannot
// name them within the path limit); otherwise the path of the help found there (the HTML
// index when present), for the user to open by hand.
std::optional<std::string> OpenHelp(const std::string& dataDir);

}  // namespace halvarn
