// The default browser's desktop entry, found and run.
#include "setup/browser_fallback.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "setup/browser_command.h"
#include "setup/default_application.h"

namespace halvarn {

bool OpenWithDefaultBrowser(const QString& address) {
  // The answer is a desktop entry name, which is then looked up in the applications directories.
  const QString entryName = DefaultApplication("x-scheme-handler/https");
  if (entryName.isEmpty()) return false;
  // locate gives an empty path when the entry is not found, and opening that fails.
  QFile entry(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryName));
  if (!entry.open(QIODevice::ReadOnly)) return false;
  const std::optional<std::string> exec = DesktopEntryExec(entry.readAll().toStdString());
  if (!exec) return false;
  const auto command = BrowserCommand(*exec, address.toStdString());
  if (!command) return false;
  QStringList arguments;
  // The first element is the program and the rest are its arguments. SplitExecLine never returns
  // an empty list, so front exists.
  for (auto it = command->begin() + 1; it != command->end(); ++it) arguments << QString::fromStdString(*it);
  return QProcess::startDetached(QString::fromStdString(command->front()), arguments);
}

}  // namespace halvarn
