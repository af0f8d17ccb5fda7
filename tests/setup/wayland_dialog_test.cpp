// The setup dialog of the halvarn executable on Qt's Wayland platform under a Weston of the test's own: it opens, its preview draws, OK stores the settings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QThread>
#include <memory>

#include "view/weston_session.h"

namespace halvarn::test {
namespace {

constexpr int kAppearMs = 30000;
constexpr int kExitMs = 10000;

TEST(WaylandDialog, OpensDrawsItsPreviewAndStoresTheSettingsOnOk) {
  if (const QString missing = WestonMissing(); !missing.isEmpty()) GTEST_SKIP() << "not installed: " << missing.toStdString();
  if (!HalvarnDataPresent()) GTEST_SKIP() << "sky.jpg and flare.png are not built";
  int argc = 1;
  char name[] = "wayland_dialog_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);

  WestonSession weston({WestonBackend::WithSeat, 1, QSize(800, 600)});
  ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
  const QString stored = QDir(weston.ConfigDir()).filePath(QStringLiteral("Trivolt/Halvarn.conf"));
  ASSERT_FALSE(QFile::exists(stored));
  std::unique_ptr<QProcess> dialog = weston.StartHalvarn({});

  // The preview is the only part of the dialog that changes by itself: the picture keeps
  // changing, three times in a row, once it runs (it draws while the dialog is active).
  QImage last = weston.Output(weston.Screenshot(), 0);
  const QDeadlineTimer deadline(kAppearMs);
  for (int changes = 0; changes < 3;) {
    ASSERT_FALSE(deadline.hasExpired()) << "no preview drawing in the dialog";
    ASSERT_EQ(dialog->state(), QProcess::Running) << "the dialog ended";
    QThread::msleep(100);
    QImage next = weston.Output(weston.Screenshot(), 0);
    const double changed = ChangedShare(last, next);
    // More than a caret, less than the whole dialog: the preview control.
    changes = changed > 0.01 && changed < 0.2 ? changes + 1 : 0;
    last = std::move(next);
  }

  // OK is the dialog's default button.
  weston.Xdotool({"key", "Return"});
  ASSERT_TRUE(WaitForExit(*dialog, kExitMs)) << "the dialog did not close";
  EXPECT_EQ(dialog->exitCode(), 0);
  QSettings settings(stored, QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("config"));
  for (const char* key : {"texture size", "cloudness", "direction", "changespeed", "movespeed"}) {
    EXPECT_TRUE(settings.contains(QLatin1String(key))) << key;
  }
}

}  // namespace
}  // namespace halvarn::test
