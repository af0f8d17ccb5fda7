// halvarn-render as a user runs it: its options, bad values, and a settings file that is
// missing, no regular file, or read (its data folder is used).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace halvarn::test {
namespace {

constexpr int kLimitMs = 120000;  // software OpenGL on a busy machine

struct Outcome {
  bool ended = false;  // on its own, within the limit, not by a signal
  int exitCode = -1;
  QString output;
  QString errorOutput;
};

// Runs halvarn-render of this build as from a shell: on its default platform (off screen,
// over the test's X display) and with settings of its own under configHome.
Outcome Render(const QStringList& arguments, const QString& configHome) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  QProcess renderer;
  renderer.setProcessEnvironment(environment);
  renderer.start(qEnvironmentVariable("HALVARN_BIN_DIR") + QStringLiteral("/halvarn-render"), arguments);
  Outcome outcome;
  if (!renderer.waitForFinished(kLimitMs)) {
    renderer.kill();
    renderer.waitForFinished();
    return outcome;
  }
  outcome.ended = renderer.exitStatus() == QProcess::NormalExit;
  outcome.exitCode = renderer.exitCode();
  outcome.output = QString::fromLocal8Bit(renderer.readAllStandardOutput());
  outcome.errorOutput = QString::fromLocal8Bit(renderer.readAllStandardError());
  return outcome;
}

void Write(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

class RenderCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(QDir(work.path()).mkpath("config"));
    ASSERT_TRUE(QDir(work.path()).mkpath("empty"));
    Write(Path("plain.conf"), "[config]\ncloudness=HIGH\n");
    // Pictures looked for in a folder without them: the scene cannot be set up.
    Write(Path("elsewhere.conf"), "[config]\npath=" + QFile::encodeName(Path("empty/")) + "\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.conf")).constData(), 0600), 0);
  }
  QString Path(const QString& name) const { return work.filePath(name); }
  Outcome Run(const QStringList& arguments) { return Render(arguments, Path("config")); }

  QTemporaryDir work;
};

TEST_F(RenderCommand, BadCommandLinesEndWithTheReasonAndTheUsage) {
  const struct {
    QStringList arguments;
    int exitCode;
    const char* errorContains;
  } cases[] = {
      {{"--size", "0x10"}, 2, "--size wants"},
      {{"--size", "64"}, 2, "--size wants"},
      {{"--size", "16385x10"}, 2, "--size wants"},
      {{"--size", "axb"}, 2, "--size wants"},
      {{"--frames", "0"}, 2, "--frames wants"},
      {{"--frames", "many"}, 2, "--frames wants"},
      {{"--frames", "3", "--save", "4"}, 2, "--save wants frame numbers from 1 to 3: 4"},
      {{"--save", "1,,2"}, 2, "--save wants"},
      {{"--bogus"}, 2, "bogus"},
      {{"--size"}, 2, "size"},
      {{"stray"}, 2, "Unexpected argument: stray"},
      // A settings file asked for by name is read or nothing is drawn.
      {{"--settings", "missing.conf"}, 1, "missing.conf: it does not exist"},
      {{"--settings", "pipe.conf"}, 1, "pipe.conf: it is not a regular file"},
      {{"--settings", "empty"}, 1, "empty: it is a folder"},
      {{"--settings", "elsewhere.conf", "--frames", "1"}, 1, "/empty/"},
  };
  for (const auto& c : cases) {
    QStringList arguments = c.arguments;
    if (arguments.size() > 1 && arguments[0] == "--settings") arguments[1] = Path(arguments[1]);
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome outcome = Run(arguments);
    ASSERT_TRUE(outcome.ended) << "it did not end by itself";
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.errorOutput.toStdString();
    EXPECT_TRUE(outcome.errorOutput.contains(c.errorContains)) << outcome.errorOutput.toStdString();
    EXPECT_EQ(outcome.errorOutput.contains("Usage:"), c.exitCode == 2) << outcome.errorOutput.toStdString();
    EXPECT_TRUE(outcome.output.isEmpty()) << outcome.output.toStdString();
  }
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--size", "--frames", "--save", "--out", "--csv", "--settings"}) {
    EXPECT_TRUE(help.output.contains(option)) << option;
  }
}

// The frames asked for, at the size asked for, with one table line a frame; the user's
// settings file may be a named pipe, which is never opened: the defaults are drawn.
TEST_F(RenderCommand, DrawsAndWritesWhatItIsAskedFor) {
  ASSERT_TRUE(QDir(Path("config")).mkpath("Trivolt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("config/Trivolt/Halvarn.conf")).constData(), 0600), 0);
  for (const QStringList& settings : {QStringList{"--settings", Path("plain.conf")}, QStringList{}}) {
    SCOPED_TRACE(settings.join(' ').toStdString());
    QTemporaryDir out;
    const Outcome outcome = Run(QStringList{"--size", "64x48", "--frames", "3", "--save", "1,3", "--out", out.path(),
                                            "--csv", out.filePath("frames.csv")} +
                                settings);
    ASSERT_TRUE(outcome.ended) << "it did not end by itself";
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errorOutput.toStdString();
    const QStringList written = outcome.output.trimmed().split('\n');
    EXPECT_EQ(written, QStringList({out.filePath("frame-00001.png"), out.filePath("frame-00003.png")}));
    for (const QString& png : written) EXPECT_EQ(QImage(png).size(), QSize(64, 48)) << png.toStdString();
    QFile csv(out.filePath("frames.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "frame,presented,glare_alpha,frame_ms");
    EXPECT_TRUE(lines[3].startsWith("3,1,")) << lines[3].constData();
  }
}

}  // namespace
}  // namespace halvarn::test
