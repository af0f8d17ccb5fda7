// The halvarn executable's start on Qt: display platforms that cannot start, and a display server with no other client.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

namespace halvarn::test {
namespace {

constexpr int kLimitMs = 30000;

struct Outcome {
  bool ended = false;  // on its own, not by a signal or the time limit
  int exitCode = -1;
  QString errorOutput;
};

// Runs the saver of this build to its end, with the entries (NAME=value) added to the
// test's environment; one with an empty value removes that variable.
Outcome RunSaver(const QStringList& arguments, const QStringList& environmentEntries) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& entry : environmentEntries) {
    const QString name = entry.section('=', 0, 0), value = entry.section('=', 1);
    if (value.isEmpty()) {
      environment.remove(name);
    } else {
      environment.insert(name, value);
    }
  }
  QProcess saver;
  saver.setProcessEnvironment(environment);
  saver.start(qEnvironmentVariable("HALVARN_BIN_DIR") + QStringLiteral("/halvarn"), arguments);
  Outcome outcome;
  if (!saver.waitForFinished(kLimitMs)) {
    saver.kill();
    saver.waitForFinished();
    return outcome;
  }
  outcome.ended = saver.exitStatus() == QProcess::NormalExit;
  outcome.exitCode = saver.exitCode();
  outcome.errorOutput = QString::fromLocal8Bit(saver.readAllStandardError());
  return outcome;
}

QString LastLine(const QString& text) { return text.trimmed().section('\n', -1); }

TEST(PlatformStart, APlatformThatCannotStartEndsWithAReasonAndStatusOne) {
  struct Case {
    QStringList environment;
    std::vector<QStringList> commands;
    QString reason = QStringLiteral("Halvarn: cannot ");  // how the last line starts
  };
  const QStringList allModes[] = {{}, {"/c"}, {"/s"}, {"/p", "1"}};
  const std::vector<QStringList> saverModes(std::begin(allModes), std::end(allModes));
  std::vector<QStringList> withHostMode = saverModes;
  withHostMode.push_back({"--window-id", "1"});
  const std::vector<Case> cases = {
      {{"QT_QPA_PLATFORM=bogus"}, saverModes},
      {{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=halvarn-no-such-display"}, saverModes},
      // Qt tries Wayland first, then X11: neither is there.
      {{"WAYLAND_DISPLAY=halvarn-no-such-display", "DISPLAY=:987", "QT_QPA_PLATFORM="}, withHostMode},
      {{"DISPLAY=:987", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, withHostMode},
      // The display's socket lies in XDG_RUNTIME_DIR: the line names that, not the X11 fallback.
      {{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR="},
       saverModes,
       "Halvarn: cannot find the Wayland display \"wayland-0\": XDG_RUNTIME_DIR"},
      {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM=", "DISPLAY="},
       saverModes,
       "Halvarn: cannot find the Wayland display \"wayland-0\": XDG_RUNTIME_DIR"},
  };
  for (const Case& testCase : cases) {
    for (const QStringList& command : testCase.commands) {
      SCOPED_TRACE((testCase.environment.join(' ') + " halvarn " + command.join(' ')).toStdString());
      const Outcome outcome = RunSaver(command, testCase.environment);
      ASSERT_TRUE(outcome.ended) << "it did not end by itself (Qt's abort?)\n" << outcome.errorOutput.toStdString();
      EXPECT_EQ(outcome.exitCode, 1);
      EXPECT_TRUE(LastLine(outcome.errorOutput).startsWith(testCase.reason))
          << outcome.errorOutput.toStdString();
    }
  }
}

// An X server of its own that ends at its first reset, which comes when its last client
// leaves: a connection opened and closed before Qt's own would end it under Qt.
class ServerEndingAtReset {
 public:
  ServerEndingAtReset() {
    // -displayfd: it picks a free display itself and writes the number to standard output.
    server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-terminate", "-nolisten", "tcp", "-screen", "0",
                                          "320x240x24"});
    while (server_.waitForReadyRead(kLimitMs)) {
      number_ += QString::fromLatin1(server_.readAllStandardOutput());
      if (number_.endsWith('\n')) break;
    }
    number_ = number_.trimmed();
  }
  ~ServerEndingAtReset() {
    server_.kill();
    server_.waitForFinished();
  }
  ServerEndingAtReset(const ServerEndingAtReset&) = delete;
  ServerEndingAtReset& operator=(const ServerEndingAtReset&) = delete;

  bool Ready() const { return !number_.isEmpty(); }
  QString Display() const { return ':' + number_; }

 private:
  QProcess server_;
  QString number_;
};

TEST(PlatformStart, TheSaverIsTheServersOnlyClientFromItsFirstConnection) {
  struct Case {
    QStringList command;
    int exitCode;
  };
  // Both find no window 1 once connected, and end with their status for that.
  const Case cases[] = {{{"/p", "1"}, 0}, {{"--window-id", "1"}, 1}};
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.command.join(' ').toStdString());
    ServerEndingAtReset server;
    ASSERT_TRUE(server.Ready()) << "Xvfb did not start";
    const Outcome outcome = RunSaver(testCase.command, {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(outcome.ended) << "it did not end by itself (Qt's abort?)\n" << outcome.errorOutput.toStdString();
    EXPECT_EQ(outcome.exitCode, testCase.exitCode) << outcome.errorOutput.toStdString();
    EXPECT_FALSE(outcome.errorOutput.contains("cannot open the X display")) << outcome.errorOutput.toStdString();
  }
}

}  // namespace
}  // namespace halvarn::test
