// Start-up's data directory: from the store verbatim, else found from the executable's place; then the command line.
#include <gtest/gtest.h>

#include "app/start_up.h"
#include "base/data_dir.h"
#include "settings/memory_settings_store.h"
#include "settings/saver_params.h"

namespace halvarn {
namespace {

class ResolveDataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetParams();
    SetAppSettings(&store);
  }
  void TearDown() override { SetAppSettings(nullptr); }
  MemorySettingsStore store;
};

TEST_F(ResolveDataDirTest, WithoutStoredPathTheExecutablesDataDirectory) {
  ResolveDataDir("/opt/halvarn/bin/halvarn");
  EXPECT_EQ(Params().dataDir, "/opt/halvarn/bin/");
  ResolveDataDir("/opt/halvarn 1.0/libexec/xscreensaver/halvarn");
  EXPECT_EQ(Params().dataDir, "/opt/halvarn 1.0/share/halvarn/");
}

TEST_F(ResolveDataDirTest, StoredPathIsTakenVerbatim) {
  store.WriteProfileString("config", "path", "/srv/skies");
  ResolveDataDir("/usr/libexec/xscreensaver/halvarn");
  EXPECT_EQ(Params().dataDir, "/srv/skies");
}

TEST_F(ResolveDataDirTest, OverlongStoredPathIsRefusedForTheExecutablesDirectory) {
  store.WriteProfileString("config", "path", "/" + std::string(kMaxPathChars, 'd') + "/");
  ResolveDataDir("/opt/halvarn/halvarn");
  EXPECT_EQ(Params().dataDir, "/opt/halvarn/");
}

TEST_F(ResolveDataDirTest, StoredPathAtTheLimitIsKept) {
  const std::string longest = "/" + std::string(kMaxPathChars - 2, 'd') + "/";
  store.WriteProfileString("config", "path", longest);
  ResolveDataDir("/x/halvarn");
  EXPECT_EQ(Params().dataDir, longest);
}

TEST_F(ResolveDataDirTest, StartUpSequenceResolvesThenParses) {
  const char* argv[] = {"/usr/bin/halvarn", "/p", "456"};
  const SaverCommand command = RunStartUpSequence(3, argv, "/usr/bin/halvarn");
  EXPECT_EQ(command.mode, RunMode::Preview);
  EXPECT_EQ(command.window, 456u);
  EXPECT_EQ(Params().dataDir, "/usr/bin/");
}

}  // namespace
}  // namespace halvarn
