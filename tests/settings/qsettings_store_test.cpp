// The QSettings store: defaults for missing values, round trips, the per-user file's place.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/qsettings_store.h"

namespace halvarn {
namespace {

TEST(QSettingsStore, RoundTripsAndDefaults) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Halvarn.conf");
  {
    QSettingsStore store(file);
    EXPECT_EQ(store.GetProfileString("config", "cloudness", "RANDOM"), "RANDOM");
    EXPECT_EQ(store.GetProfileInt("config", "movespeed", 50), 50);
    EXPECT_TRUE(store.WriteProfileString("config", "texture size", "256"));
    EXPECT_TRUE(store.WriteProfileInt("config", "movespeed", -5));
  }
  QSettingsStore reopened(file);
  EXPECT_EQ(reopened.GetProfileString("config", "texture size", "128"), "256");
  EXPECT_EQ(reopened.GetProfileInt("config", "movespeed", 50), -5);
  EXPECT_EQ(reopened.GetProfileInt("config", "texture size", 0), 256);
}

}  // namespace
}  // namespace halvarn
