// The desktop's opener, judged by its exit status without waiting for it.
#include "setup/web_opener.h"

#include <QProcess>

#include "setup/browser_fallback.h"

namespace halvarn {

namespace {

// A shell that starts xdg-open as its own job and waits for it, ending with its status
// (127 when there is none, 128 + the signal when it dies). The shell is the owner's child
// process; killing it when the owner goes leaves xdg-open, which may be waiting for the
// browser it started, to finish its work rather than be cut short.
constexpr const char* kWatchedOpener = "command -v xdg-open >/dev/null || exit 127; xdg-open \"$1\" & wait \"$!\"";

// The watch: ending it ends the shell only, at once, without judging the shell's death as
// the opener's failure and without Qt's warning about a process destroyed while running.
class OpenerWatch : public QProcess {
 public:
  using QProcess::QProcess;
  ~OpenerWatch() override {
    if (state() == QProcess::NotRunning) return;
    blockSignals(true);
    kill();
    waitForFinished();
  }
};

}  // namespace

void OpenWebAddress(const QString& address, QObject* owner) {
  auto* watch = new OpenerWatch(owner);
  watch->setProcessChannelMode(QProcess::ForwardedChannels);
  watch->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(watch, &QProcess::finished, watch, [watch, address](int exitCode, QProcess::ExitStatus exitStatus) {
    watch->deleteLater();
    if (exitStatus != QProcess::NormalExit || exitCode != 0) OpenWithDefaultBrowser(address);
  });
  // A process that never started does not finish.
  QObject::connect(watch, &QProcess::errorOccurred, watch, [watch, address](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    watch->deleteLater();
    OpenWithDefaultBrowser(address);
  });
  watch->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(kWatchedOpener),
                                           QStringLiteral("sh"), address});
}

}  // namespace halvarn
