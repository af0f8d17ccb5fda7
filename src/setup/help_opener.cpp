// Choosing how the help opens, from what is installed and what the desktop has registered.
#include "setup/help_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "base/data_dir.h"
#include "setup/browser_fallback.h"
#include "setup/default_application.h"

namespace halvarn {

namespace {

constexpr const char* kHelpFile = "halvarn.chm";
constexpr const char* kHelpIndex = "help/index.html";

// The data directory's file of that name when it is there.
std::optional<QString> ExistingDataFile(const std::string& dataDir, const char* name) {
  std::string path;
  if (!MakeDataPath(path, dataDir, name)) return std::nullopt;
  const QString file = QString::fromStdString(path);
  if (!QFileInfo(file).isFile()) return std::nullopt;
  return file;
}

// Viewers declare compiled help under its registered type or under its older alias.
bool HasChmViewer() {
  return !DefaultApplication("application/vnd.ms-htmlhelp").isEmpty() ||
         !DefaultApplication("application/x-chm").isEmpty();
}

bool OpenWithDesktop(const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

}  // namespace

std::optional<std::string> OpenHelp(const std::string& dataDir) {
  const std::optional<QString> chm = ExistingDataFile(dataDir, kHelpFile);
  if (chm && HasChmViewer() && OpenWithDesktop(*chm)) return std::nullopt;

  const std::optional<QString> index = ExistingDataFile(dataDir, kHelpIndex);
  if (index) {
    if (!DefaultApplication("text/html").isEmpty() && OpenWithDesktop(*index)) return std::nullopt;
    if (OpenWithDefaultBrowser(QUrl::fromLocalFile(*index).toString())) return std::nullopt;
    return index->toStdString();
  }
  if (chm) return chm->toStdString();
  return std::nullopt;
}

}  // namespace halvarn
