// Stand-in programs for the desktop tools the dialog calls, in a temporary directory that
// becomes PATH for the length of a test.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace halvarn::testing {

class StandInTools {
 public:
  // PATH becomes the empty temporary directory; the old PATH comes back on destruction,
  // once every stand-in started from it has ended (those started detached included).
  StandInTools();
  ~StandInTools();
  StandInTools(const StandInTools&) = delete;
  StandInTools& operator=(const StandInTools&) = delete;

  // A /bin/sh script named name: it writes its arguments, one a line, to name.args and
  // then runs body. Returns its full path.
  QString AddScript(const QString& name, const QString& body, bool executable = true);
  // The arguments the script was started with; waits up to a few seconds for a detached one.
  QStringList ArgumentsOf(const QString& name) const;
  QString Path(const QString& name) const { return dir.filePath(name); }
  // True when no process runs a script of this directory.
  bool AllEnded() const;

 private:
  QTemporaryDir dir;
  QByteArray oldPath;
};

}  // namespace halvarn::testing
