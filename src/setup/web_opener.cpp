// The desktop's opener, judged by its exit status without waiting for it.
#include "setup/web_opener.h"

#include <QProcess>

#include "setup/browser_fallback.h"

namespace halvarn {

void OpenWebAddress(const QString& address) {
  // Owned by nothing and gone when xdg-open ends: xdg-open may wait for the browser it
  // starts, and neither should be cut short when the dialog closes.
  auto* opener = new QProcess;
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, address](int exitCode, QProcess::ExitStatus exitStatus) {
                     opener->deleteLater();
                     if (exitStatus != QProcess::NormalExit || exitCode != 0) OpenWithDefaultBrowser(address);
                   });
  // A process that never started does not finish.
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, address](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    opener->deleteLater();
    OpenWithDefaultBrowser(address);
  });
  opener->start(QStringLiteral("xdg-open"), {address});
}

}  // namespace halvarn
