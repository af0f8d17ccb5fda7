// Finding and running xdg-email for the support mail.
#include "setup/mail_layer.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include "setup/mail_result.h"

namespace halvarn {

std::optional<QString> FindMailTool() {
  const QStringList directories = qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
  for (const QString& directory : directories) {
    const QFileInfo candidate(QDir(directory), "xdg-email");
    if (candidate.exists()) return candidate.absoluteFilePath();
  }
  return std::nullopt;
}

bool IsUsableMailTool(const QString& tool) {
  const QFileInfo file(tool);
  return file.isFile() && file.isExecutable();
}

std::uint32_t SendMail(const QString& tool, const MailMessage& message) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(tool, {"--subject", message.subject,
                       QString("%1 <%2>").arg(message.recipientName, message.recipientAddress)});
  if (!process.waitForStarted()) return MailResultFromExitStatus(std::nullopt);
  QEventLoop waiting;
  QObject::connect(&process, &QProcess::finished, &waiting, &QEventLoop::quit);
  // Every event is handled meanwhile, input included: input held back until the end would
  // reach the dialog after it takes input again. The caller keeps it away instead.
  if (process.state() != QProcess::NotRunning) waiting.exec();
  if (process.exitStatus() != QProcess::NormalExit) return MailResultFromExitStatus(std::nullopt);
  return MailResultFromExitStatus(process.exitCode());
}

}  // namespace halvarn
