// Opening a web address: the desktop's opener first, the default browser's own command when
// the desktop cannot.
#pragma once
#include <QString>

namespace halvarn {

// Starts xdg-open with the address and returns at once; its exit status is judged when it
// ends. When it cannot start, dies, or ends in failure (3: the desktop has no way to open
// the address), the default browser's own command opens it (OpenWithDefaultBrowser).
// Nothing is reported either way.
void OpenWebAddress(const QString& address);

}  // namespace halvarn
