// The halvarn executable in every mode with a named pipe for its settings file: it starts on
// the defaults at once (a plain open() of the pipe would wait for a writer for good) and ends
// as it always does; the dialog's OK says it cannot save there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "support/x_session.h"

namespace halvarn::test {
namespace {

constexpr int kAppearMs = 30000;
constexpr int kExitMs = 10000;

std::uint32_t Id(const QWindow& window) { return static_cast<std::uint32_t>(window.winId()); }

TEST(UnusableSettingsFile, ANamedPipeInEveryModeStartsOnTheDefaultsAndEndsAsUsual) {
  int argc = 1;
  char name[] = "unusable_settings_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);

  QTemporaryDir config;
  ASSERT_TRUE(QDir(config.path()).mkpath("Trivolt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(config.filePath("Trivolt/Halvarn.conf")).constData(), 0600), 0);
  const QString configHome = "XDG_CONFIG_HOME=" + config.path();

  XConnection x;
  QRasterWindow host;  // the window of /p and of the host's form
  const auto viewInHost = [&] {
    for (const xcb_window_t child : x.Children(Id(host))) {
      if (x.IsViewable(child)) return true;
    }
    return false;
  };
  const auto destroyHost = [&] {
    host.destroy();
    SyncWithServer();
  };

  const struct {
    const char* mode;
    std::function<QStringList()> arguments;
    // Sees the mode at work, then ends it the way its user does.
    std::function<void(SaverProcess&)> runAndEnd;
  } cases[] = {
      {"full screen", [] { return QStringList{"/s"}; },
       [](SaverProcess& saver) {
         const std::uint32_t window = WaitForVisibleWindow(saver, kAppearMs);
         ASSERT_NE(window, 0u) << "no saver window";
         // Drawing, it has the keyboard.
         ASSERT_TRUE(PictureChanges(window, kAppearMs)) << "the saver does not draw";
         Xdotool({"key", "a"});
       }},
      {"settings dialog", [] { return QStringList{}; },
       [](SaverProcess& saver) {
         const std::uint32_t dialog = WaitForVisibleWindow(saver, kAppearMs, "setup$");
         ASSERT_NE(dialog, 0u) << "no dialog";
         Xdotool({"key", "--window", QString::number(dialog), "Return"});  // OK has the focus
         const std::uint32_t box = WaitForVisibleWindow(saver, kAppearMs, "^Halvarn$");
         ASSERT_NE(box, 0u) << "OK did not say that it cannot save";
         // A key sent while the box is still being mapped can be lost on a busy machine: pressed
         // again for as long as the box stays.
         ASSERT_TRUE(QTest::qWaitFor(
             [&] {
               Xdotool({"key", "--window", QString::number(box), "Return"});
               return WaitForVisibleWindow(saver, 500, "^Halvarn$") == 0;
             },
             kExitMs))
             << "the box did not close";
         Xdotool({"key", "--window", QString::number(dialog), "Escape"});
       }},
      {"preview", [&] { return QStringList{"/p", QString::number(Id(host))}; },
       [&](SaverProcess&) {
         ASSERT_TRUE(QTest::qWaitFor(viewInHost, kAppearMs)) << "no view in the host";
         destroyHost();
       }},
      {"host's form", [] { return QStringList{"--fps", "--root"}; },
       [&](SaverProcess&) {
         ASSERT_TRUE(QTest::qWaitFor(viewInHost, kAppearMs)) << "no view in the host";
         destroyHost();
       }},
      {"nothing to do", [] { return QStringList{"/x"}; }, [](SaverProcess&) {}},
  };
  if (!SaverDataPresent()) GTEST_SKIP() << "sky.jpg and flare.png are not built";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    host.resize(320, 240);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto saver = StartSaver(c.arguments(), {configHome, "XSCREENSAVER_WINDOW=" + QString::number(Id(host))});
    c.runAndEnd(*saver);
    ASSERT_TRUE(saver->WaitForExit(std::chrono::milliseconds(kExitMs))) << "it did not end";
    EXPECT_EQ(saver->ExitCode(), 0);
    host.destroy();
  }
  // Nothing was written in the pipe's place.
  EXPECT_FALSE(QFileInfo(config.filePath("Trivolt/Halvarn.conf")).isFile());
}

}  // namespace
}  // namespace halvarn::test
