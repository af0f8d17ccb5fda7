// The product store's file: $XDG_CONFIG_HOME/Trivolt/Halvarn.conf, group "config".
// Its own process, since QSettings fixes the per-user location at first use.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "settings/qsettings_store.h"

namespace halvarn {
namespace {

TEST(QSettingsStore, UserStoreLivesUnderXdgConfigHome) {
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  {
    QSettingsStore store;
    store.WriteProfileString("config", "direction", "SW");
  }
  QFile file(home.filePath("Trivolt/Halvarn.conf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[config]")) << text.constData();
  EXPECT_TRUE(text.contains("direction=SW")) << text.constData();
}

}  // namespace
}  // namespace halvarn
