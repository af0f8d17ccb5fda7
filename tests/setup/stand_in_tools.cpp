// Writing, placing on PATH and reading back the stand-in tools.
#include "setup/stand_in_tools.h"

#include <QFile>
#include <QTest>

namespace halvarn::testing {

StandInTools::StandInTools() : oldPath(qgetenv("PATH")) { qputenv("PATH", dir.path().toLocal8Bit()); }

StandInTools::~StandInTools() { qputenv("PATH", oldPath); }

QString StandInTools::AddScript(const QString& name, const QString& body, bool executable) {
  QFile script(Path(name));
  script.open(QIODevice::WriteOnly);
  // The arguments land under their final name in one rename, so a reader never sees half of them.
  script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\n/bin/mv '%1.part' '%1.args'\n%2\n")
                   .arg(Path(name), body)
                   .toLocal8Bit());
  script.close();
  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
  if (executable) permissions |= QFile::ExeOwner;
  script.setPermissions(permissions);
  return script.fileName();
}

QStringList StandInTools::ArgumentsOf(const QString& name) const {
  QFile arguments(Path(name) + ".args");
  if (!QTest::qWaitFor([&] { return arguments.exists(); }, 5000)) return {};
  if (!arguments.open(QIODevice::ReadOnly)) return {};
  QStringList lines = QString::fromLocal8Bit(arguments.readAll()).split('\n');
  lines.removeLast();  // after the final newline
  return lines;
}

}  // namespace halvarn::testing
