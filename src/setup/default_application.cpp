// Asking xdg-mime for a type's default application.
#include "setup/default_application.h"

#include <QProcess>

namespace halvarn {

namespace {
// xdg-mime answers at once; the limit only keeps a broken one from freezing the dialog.
constexpr int kQueryTimeoutMs = 5000;
}  // namespace

QString DefaultApplication(const QString& mimeType) {
  QProcess query;
  query.start("xdg-mime", {"query", "default", mimeType});
  if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit ||
      query.exitCode() != 0) {
    return {};
  }
  return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace halvarn
