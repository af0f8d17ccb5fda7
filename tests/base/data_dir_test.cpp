// The data directory: from the store verbatim, else found from the executable's place; joins that never overrun.
#include <gtest/gtest.h>

#include "base/data_dir.h"
#include "app/start_up.h"
#include "settings/memory_settings_store.h"
#include "settings/saver_params.h"

namespace halvarn {
namespace {

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetParams();
    SetAppSettings(&store);
  }
  void TearDown() override { SetAppSettings(nullptr); }
  MemorySettingsStore store;
};

TEST_F(DataDirTest, WithoutStoredPathTheExecutablesDirectoryWithSlash) {
  ResolveDataDir("/opt/halvarn/bin/halvarn");
  EXPECT_EQ(Params().dataDir, "/opt/halvarn/bin/");
  std::string path;
  ASSERT_TRUE(MakeDataPath(path, "sky.jpg"));
  EXPECT_EQ(path, "/opt/halvarn/bin/sky.jpg");
}

TEST_F(DataDirTest, InstalledSaverFindsItsDataUnderTheSamePrefix) {
  ResolveDataDir("/opt/halvarn 1.0/libexec/xscreensaver/halvarn");
  EXPECT_EQ(Params().dataDir, "/opt/halvarn 1.0/share/halvarn/");
  std::string path;
  ASSERT_TRUE(MakeDataPath(path, "sky.jpg"));
  EXPECT_EQ(path, "/opt/halvarn 1.0/share/halvarn/sky.jpg");
}

TEST(DataDirOfExecutable, TheInstalledSaverDirectoryOnlyAsWholeNames) {
  const struct {
    const char* executable;
    const char* dataDir;
  } cases[] = {
      {"/usr/libexec/xscreensaver/halvarn", "/usr/share/halvarn/"},
      {"/libexec/xscreensaver/halvarn", "/share/halvarn/"},
      {"/work/build/bin/halvarn", "/work/build/bin/"},            // a build tree
      {"/usr/libexec/xscreensaver/sub/halvarn", "/usr/libexec/xscreensaver/sub/"},
      {"/usr/mylibexec/xscreensaver/halvarn", "/usr/mylibexec/xscreensaver/"},
      {"libexec/xscreensaver/halvarn", "libexec/xscreensaver/"},  // no prefix to step from
      {"halvarn", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataDirOfExecutable(c.executable), c.dataDir) << c.executable;
  }
}

TEST_F(DataDirTest, StoredPathIsTakenVerbatimAndJoinedDirectly) {
  store.WriteProfileString("config", "path", "/srv/skies");
  ResolveDataDir("/usr/libexec/xscreensaver/halvarn");
  EXPECT_EQ(Params().dataDir, "/srv/skies");
  std::string path;
  ASSERT_TRUE(MakeDataPath(path, "flare.png"));
  EXPECT_EQ(path, "/srv/skiesflare.png");
}

TEST_F(DataDirTest, OverlongStoredPathIsRefusedForTheExecutablesDirectory) {
  store.WriteProfileString("config", "path", "/" + std::string(259, 'd') + "/");
  ResolveDataDir("/opt/halvarn/halvarn");
  EXPECT_EQ(Params().dataDir, "/opt/halvarn/");
}

TEST_F(DataDirTest, JoinBeyondThePathLimitIsRefusedNotCut) {
  store.WriteProfileString("config", "path", "/" + std::string(250, 'd') + "/");
  ResolveDataDir("/x/halvarn");
  ASSERT_EQ(Params().dataDir.size(), 252u);
  std::string path = "stale";
  EXPECT_TRUE(MakeDataPath(path, "sky.jpg"));  // 259 characters: fits exactly
  EXPECT_EQ(path.size(), 259u);
  EXPECT_FALSE(MakeDataPath(path, "halvarn.chm"));
  EXPECT_TRUE(path.empty());
}

TEST_F(DataDirTest, StartUpSequenceResolvesThenParses) {
  const char* argv[] = {"/usr/bin/halvarn", "/p", "456"};
  const SaverCommand command = RunStartUpSequence(3, argv, "/usr/bin/halvarn");
  EXPECT_EQ(command.mode, RunMode::Preview);
  EXPECT_EQ(command.window, 456u);
  EXPECT_EQ(Params().dataDir, "/usr/bin/");
}

TEST(DirectoryOf, TakesUpToTheLastSeparator) {
  EXPECT_EQ(DirectoryOf("C:\\Apps\\saver.scr"), "C:\\Apps\\");
  EXPECT_EQ(DirectoryOf("/a/b/c"), "/a/b/");
  EXPECT_EQ(DirectoryOf("halvarn"), "");
}

}  // namespace
}  // namespace halvarn
