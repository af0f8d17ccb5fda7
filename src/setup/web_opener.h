// Opening a web address: the desktop's opener first, the default browser's own command when
// the desktop cannot.
#pragma once
#include <QObject>
#include <QString>

namespace halvarn {

// Starts xdg-open with the address and returns at once; its exit status is judged when it
// ends. When it cannot start, dies, or ends in failure (3: the desktop has no way to open
// the address), the default browser's own command opens it (OpenWithDefaultBrowser).
// Nothing is reported either way.
// The watch over xdg-open is a child of owner, deleted once xdg-open has ended. When the
// owner goes first, the watch goes with it: xdg-open itself runs on unwatched to finish
// opening the address (as a detached process would), and its failure then opens nothing.
void OpenWebAddress(const QString& address, QObject* owner);

}  // namespace halvarn
