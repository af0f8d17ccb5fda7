// The data directory's path arithmetic: found from the executable's place; joins that never overrun.
#include <gtest/gtest.h>

#include "base/data_dir.h"

namespace halvarn {
namespace {

// An executable at .../libexec/xscreensaver/halvarn maps to .../share/halvarn/ only when those two
// whole names sit directly above it under some prefix, even "/". In every other case the result is
// the executable's own directory.
TEST(DataDirOfExecutable, TheInstalledSaverDirectoryOnlyAsWholeNames) {
  const struct {
    const char* executable;
    const char* dataDir;
  } cases[] = {
      {"/usr/libexec/xscreensaver/halvarn", "/usr/share/halvarn/"},
      {"/opt/halvarn 1.0/libexec/xscreensaver/halvarn", "/opt/halvarn 1.0/share/halvarn/"},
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

// No separator is added: "/srv/skies" plus "flare.png" gives "/srv/skiesflare.png".
TEST(MakeDataPath, JoinsDirectlyWithNothingInserted) {
  std::string path;
  ASSERT_TRUE(MakeDataPath(path, "/opt/halvarn/bin/", "sky.jpg"));
  EXPECT_EQ(path, "/opt/halvarn/bin/sky.jpg");
  ASSERT_TRUE(MakeDataPath(path, "/srv/skies", "flare.png"));
  EXPECT_EQ(path, "/srv/skiesflare.png");
}

// The directory is 1+250+1 = 252 characters, and "sky.jpg" adds 7, giving 259 = kMaxPathChars.
// "halvarn.chm" would give 263, so the join is refused and path is emptied rather than truncated.
TEST(MakeDataPath, JoinBeyondThePathLimitIsRefusedNotCut) {
  const std::string dataDir = "/" + std::string(250, 'd') + "/";
  std::string path = "stale";
  EXPECT_TRUE(MakeDataPath(path, dataDir, "sky.jpg"));  // 259 characters: fits exactly
  EXPECT_EQ(path.size(), kMaxPathChars);
  EXPECT_FALSE(MakeDataPath(path, dataDir, "halvarn.chm"));
  EXPECT_TRUE(path.empty());
}

// Both '\\' and '/' count as separators, and the last separator is kept; a name with no separator
// gives "".
TEST(DirectoryOf, TakesUpToTheLastSeparator) {
  EXPECT_EQ(DirectoryOf("C:\\Apps\\saver.scr"), "C:\\Apps\\");
  EXPECT_EQ(DirectoryOf("/a/b/c"), "/a/b/");
  EXPECT_EQ(DirectoryOf("halvarn"), "");
}

}  // namespace
}  // namespace halvarn
