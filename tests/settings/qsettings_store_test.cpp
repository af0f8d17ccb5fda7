// The QSettings store: defaults for missing values, round trips, writes kept by one flush,
// and a flush that fails saying why.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/qsettings_store.h"

namespace halvarn {
namespace {

QByteArray FileText(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(QSettingsStore, RoundTripsAndDefaults) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Halvarn.conf");
  {
    QSettingsStore store(file);
    EXPECT_EQ(store.GetProfileString("config", "cloudness", "RANDOM"), "RANDOM");
    EXPECT_EQ(store.GetProfileInt("config", "movespeed", 50), 50);
    EXPECT_TRUE(store.WriteProfileString("config", "texture size", "256"));
    EXPECT_TRUE(store.WriteProfileInt("config", "movespeed", -5));
    EXPECT_EQ(store.Flush(), std::nullopt);
  }
  QSettingsStore reopened(file);
  EXPECT_EQ(reopened.GetProfileString("config", "texture size", "128"), "256");
  EXPECT_EQ(reopened.GetProfileInt("config", "movespeed", 50), -5);
  EXPECT_EQ(reopened.GetProfileInt("config", "texture size", 0), 256);
}

TEST(QSettingsStore, WritesReachTheFileOnlyWithTheFlush) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Halvarn.conf");
  QSettingsStore store(file);
  store.WriteProfileString("config", "cloudness", "LOW");
  store.WriteProfileInt("config", "movespeed", 7);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(store.Flush(), std::nullopt);
  const QByteArray text = FileText(file);
  EXPECT_TRUE(text.contains("cloudness=LOW")) << text.constData();
  EXPECT_TRUE(text.contains("movespeed=7")) << text.constData();
}

// Failures that hold for every user, root included: something else stands where the file or
// its folder must be.
TEST(QSettingsStore, AFailedFlushSaysWhyAndDropsTheWrites) {
  const struct {
    const char* what;
    const char* path;           // the settings file, under the temporary directory
    const char* blocker;        // made a folder ('/' at the end) or a file before the flush
    const char* reasonContains;
  } cases[] = {
      {"the file is a folder", "Halvarn.conf", "Halvarn.conf/", "it is a folder"},
      {"the folder is a file", "Trivolt/Halvarn.conf", "Trivolt", "Trivolt/Halvarn.conf\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString file = dir.filePath(c.path);
    const QString blocker = dir.filePath(c.blocker);
    if (blocker.endsWith('/')) {
      ASSERT_TRUE(QDir().mkpath(blocker));
    } else {
      QFile made(blocker);
      ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    QSettingsStore store(file);
    store.WriteProfileString("config", "direction", "SW");
    const std::optional<std::string> failure = store.Flush();
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(file.toStdString()), std::string::npos) << *failure;
    EXPECT_NE(failure->find(c.reasonContains), std::string::npos) << *failure;
    EXPECT_EQ(store.GetProfileString("config", "direction", "RANDOM"), "RANDOM");

    // Once the way is clear the next writes are kept: the failure is not remembered.
    ASSERT_TRUE(blocker.endsWith('/') ? QDir(blocker).removeRecursively() : QFile::remove(blocker));
    store.WriteProfileString("config", "direction", "SE");
    EXPECT_EQ(store.Flush(), std::nullopt);
    EXPECT_TRUE(FileText(file).contains("direction=SE"));
  }
}

}  // namespace
}  // namespace halvarn
