// Opening a web address with the default browser's own command, for when the desktop cannot.
#pragma once
#include <QString>

namespace halvarn {

// Asks xdg-mime for the default https handler, reads the Exec line of its desktop entry
// from the XDG data directories and starts it detached with the address (see
// BrowserCommand), never through a shell. True when the browser was started; false when
// any step fails or the command would not fit its buffer, and then nothing was run.
bool OpenWithDefaultBrowser(const QString& address);

}  // namespace halvarn
