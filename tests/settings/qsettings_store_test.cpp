// The QSettings store: defaults for missing values, round trips, writes kept by one flush,
// a flush that fails saying why, and a file that is no regular file, which is never opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Failures that hold for every user, root included: something else stands where the file, its
// lock file or its folder must be. A named pipe would hold QSettings in open() for good.
TEST(QSettingsStore, AFailedFlushSaysWhyAndDropsTheWrites) {
  enum class Blocker { Folder, File, Pipe };
  const struct {
    const char* what;
    const char* path;           // the settings file, under the temporary directory
    const char* blockerPath;    // made before the store is opened
    Blocker blocker;
    const char* reasonContains;
  } cases[] = {
      {"the file is a folder", "Halvarn.conf", "Halvarn.conf", Blocker::Folder, "it is a folder"},
      {"the folder is a file", "Trivolt/Halvarn.conf", "Trivolt", Blocker::File, "Trivolt/Halvarn.conf\""},
      {"the file is a named pipe", "Halvarn.conf", "Halvarn.conf", Blocker::Pipe, "it is not a regular file"},
      {"the lock file is a named pipe", "Halvarn.conf", "Halvarn.conf.lock", Blocker::Pipe, "its lock file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString file = dir.filePath(c.path);
    const QString blocker = dir.filePath(c.blockerPath);
    if (c.blocker == Blocker::Folder) {
      ASSERT_TRUE(QDir().mkpath(blocker));
    } else if (c.blocker == Blocker::File) {
      QFile made(blocker);
      ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    } else {
      ASSERT_EQ(::mkfifo(QFile::encodeName(blocker).constData(), 0600), 0);
    }
    QSettingsStore store(file);  // the defaults, where QSettings would wait in open()
    EXPECT_EQ(store.GetProfileInt("config", "movespeed", 50), 50);
    store.WriteProfileString("config", "direction", "SW");
    EXPECT_EQ(store.GetProfileString("config", "direction", "RANDOM"), "SW");  // held until the flush
    const std::optional<std::string> failure = store.Flush();
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(file.toStdString()), std::string::npos) << *failure;
    EXPECT_NE(failure->find(c.reasonContains), std::string::npos) << *failure;
    EXPECT_EQ(store.GetProfileString("config", "direction", "RANDOM"), "RANDOM");
    // Nothing was written in its place.
    EXPECT_EQ(QFileInfo(blocker).isFile(), c.blocker == Blocker::File);

    // Once the way is clear the next writes are kept: the failure is not remembered.
    ASSERT_TRUE(c.blocker == Blocker::Folder ? QDir(blocker).removeRecursively() : QFile::remove(blocker));
    store.WriteProfileString("config", "direction", "SE");
    EXPECT_EQ(store.Flush(), std::nullopt);
    EXPECT_TRUE(FileText(file).contains("direction=SE"));
  }
}

}  // namespace
}  // namespace halvarn
