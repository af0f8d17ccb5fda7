// The window icon from the theme or from the hicolor tree beside the data directory.
#include "setup/window_icon.h"

#include <QDir>
#include <QFile>
#include <QString>

#include "base/data_dir.h"

namespace halvarn {

namespace {

// Every PNG size of the tree (directories named like "48x48"), so each window list picks its own.
QIcon IconFromTree(const QString& hicolor) {
  QIcon icon;
  for (const QString& size : QDir(hicolor).entryList({QStringLiteral("*x*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString file = hicolor + '/' + size + QStringLiteral("/apps/halvarn.png");
    if (QFile::exists(file)) icon.addFile(file);
  }
  return icon;
}

}  // namespace

QIcon HalvarnWindowIcon() {
  // The executable's own data directory, not a stored "path" setting, which names pictures only.
  const QString dataDir = QString::fromStdString(DataDirOfExecutable(ExecutablePath()));
  return QIcon::fromTheme(QStringLiteral("halvarn"), IconFromTree(dataDir + QStringLiteral("../icons/hicolor")));
}

}  // namespace halvarn
