// The default browser's desktop entry, found and run.
#include "setup/browser_fallback.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "setup/browser_command.h"

namespace halvarn {

namespace {

// xdg-mime answers at once; the limit only keeps a broken one from freezing the dialog.
constexpr int kQueryTimeoutMs = 5000;

QString DefaultBrowserEntry() {
  QProcess query;
  query.start("xdg-mime", {"query", "default", "x-scheme-handler/https"});
  if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit ||
      query.exitCode() != 0) {
    return {};
  }
  return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

bool OpenWithDefaultBrowser(const QString& address) {
  const QString entryName = DefaultBrowserEntry();
  if (entryName.isEmpty()) return false;
  QFile entry(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryName));
  if (!entry.open(QIODevice::ReadOnly)) return false;
  const std::optional<std::string> exec = DesktopEntryExec(entry.readAll().toStdString());
  if (!exec) return false;
  const auto command = BrowserCommand(*exec, address.toStdString());
  if (!command) return false;
  QStringList arguments;
  for (auto it = command->begin() + 1; it != command->end(); ++it) arguments << QString::fromStdString(*it);
  return QProcess::startDetached(QString::fromStdString(command->front()), arguments);
}

}  // namespace halvarn
