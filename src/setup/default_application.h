// The desktop's default application for a MIME type or URL scheme, as xdg-mime reports it.
#pragma once
#include <QString>

namespace halvarn {

// The desktop entry name (such as "firefox-esr.desktop") that `xdg-mime query default`
// gives for the type, e.g. "text/html" or "x-scheme-handler/https"; empty when none is
// registered, or when xdg-mime is missing, fails or does not answer within a few seconds.
QString DefaultApplication(const QString& mimeType);

}  // namespace halvarn
