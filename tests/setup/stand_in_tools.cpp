// Writing, placing on PATH and reading back the stand-in tools.
#include "setup/stand_in_tools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

namespace halvarn::testing {

StandInTools::StandInTools() : oldPath(qgetenv("PATH")) { qputenv("PATH", dir.path().toLocal8Bit()); }

StandInTools::~StandInTools() {
  EXPECT_TRUE(QTest::qWaitFor([&] { return AllEnded(); }, 10000)) << "a stand-in tool still runs";
  qputenv("PATH", oldPath);
}

bool StandInTools::AllEnded() const {
  // A running script's command line names it by its path in this directory.
  const QByteArray scripts = (dir.path() + "/").toLocal8Bit();
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile commandLine("/proc/" + pid + "/cmdline");
    if (pid.front().isDigit() && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(scripts)) {
      return false;
    }
  }
  return true;
}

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
