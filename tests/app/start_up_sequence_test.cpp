// Start-up's data directory: from the store verbatim, else found from the executable's place; then the command line.
#include <gtest/gtest.h>

#include "app/start_up.h"
#include "base/data_dir.h"
#include "settings/memory_settings_store.h"
#include "settings/saver_params.h"

namespace halvarn {
namespace {

// Each test gets a fresh fixture, so the store starts empty; Resolve writes its answer into
// params.dataDir.
class ResolveDataDirTest : public ::testing::Test {
 protected:
  void Resolve(const std::string& executablePath) { ResolveDataDir(store, params, executablePath); }
  MemorySettingsStore store;
  SaverParams params;
};

TEST_F(ResolveDataDirTest, WithoutStoredPathTheExecutablesDataDirectory) {
  Resolve("/opt/halvarn/bin/halvarn");
  EXPECT_EQ(params.dataDir, "/opt/halvarn/bin/");
  // An executable under libexec/xscreensaver maps to share/halvarn beside that prefix, with the
  // space in the path kept as it is.
  Resolve("/opt/halvarn 1.0/libexec/xscreensaver/halvarn");
  EXPECT_EQ(params.dataDir, "/opt/halvarn 1.0/share/halvarn/");
}

TEST_F(ResolveDataDirTest, StoredPathIsTakenVerbatim) {
  store.WriteProfileString("config", "path", "/srv/skies");
  Resolve("/usr/libexec/xscreensaver/halvarn");
  // The stored path is used as written, with no slash added.
  EXPECT_EQ(params.dataDir, "/srv/skies");
}

TEST_F(ResolveDataDirTest, OverlongStoredPathIsRefusedForTheExecutablesDirectory) {
  // This path is kMaxPathChars + 2 characters long, so it is refused.
  store.WriteProfileString("config", "path", "/" + std::string(kMaxPathChars, 'd') + "/");
  Resolve("/opt/halvarn/halvarn");
  EXPECT_EQ(params.dataDir, "/opt/halvarn/");
}

TEST_F(ResolveDataDirTest, StoredPathAtTheLimitIsKept) {
  // Exactly kMaxPathChars characters long, so the limit includes this length.
  const std::string longest = "/" + std::string(kMaxPathChars - 2, 'd') + "/";
  store.WriteProfileString("config", "path", longest);
  Resolve("/x/halvarn");
  EXPECT_EQ(params.dataDir, longest);
}

TEST_F(ResolveDataDirTest, StartUpSequenceResolvesThenParses) {
  const char* argv[] = {"/usr/bin/halvarn", "/p", "456"};
  // The store is empty, so the data directory comes from the executable's directory before "/p
  // 456" is parsed as a preview of window 456.
  const SaverCommand command = RunStartUpSequence(store, params, 3, argv, "/usr/bin/halvarn");
  EXPECT_EQ(command.mode, RunMode::Preview);
  EXPECT_EQ(command.window, 456u);
  EXPECT_EQ(params.dataDir, "/usr/bin/");
}

}  // namespace
}  // namespace halvarn
