// Opening files without waiting: each kind of thing a path may name, and a FIFO that never blocks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/regular_file.h"

namespace halvarn {
namespace {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/halvarn-regular-file-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string Path(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

TEST(RegularFile, EachKindOfPath) {
  const TempDir dir;
  std::ofstream(dir.Path("file")) << "abc";
  const struct {
    const char* name;  // the path under the temporary folder
    std::function<void(const std::string&)> make;
    FileKind kind;
  } cases[] = {
      {"file", nullptr, FileKind::Regular},
      {"link to a file", [&](const std::string& p) { std::filesystem::create_symlink(dir.Path("file"), p); },
       FileKind::Regular},
      {"missing", nullptr, FileKind::Missing},
      {"link to nothing", [&](const std::string& p) { std::filesystem::create_symlink(dir.Path("nothing"), p); },
       FileKind::Missing},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, FileKind::Folder},
      // Without a writer a plain open() would wait for one for good.
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, FileKind::Special},
      {"link to a named pipe",
       [&](const std::string& p) {
         ASSERT_EQ(::mkfifo(dir.Path("pipe2").c_str(), 0600), 0);
         std::filesystem::create_symlink(dir.Path("pipe2"), p);
       },
       FileKind::Special},
      {"file/below", nullptr, FileKind::Unreadable},  // a part of the path is no folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path(c.name);
    if (c.make) c.make(path);
    EXPECT_EQ(ProbeFile(path), c.kind);
    const int fd = OpenRegularFile(path);
    EXPECT_EQ(fd >= 0, c.kind == FileKind::Regular);
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(WhyNotRegular(c.kind).empty(), c.kind == FileKind::Regular);
  }
  EXPECT_EQ(ProbeFile("/dev/null"), FileKind::Special);
}

// The descriptor reads as a plain blocking one: the whole file, then its end.
TEST(RegularFile, TheDescriptorReadsTheWholeFile) {
  const TempDir dir;
  std::ofstream(dir.Path("file")) << "sky";
  const int fd = OpenRegularFile(dir.Path("file"));
  ASSERT_GE(fd, 0);
  char text[8] = {};
  EXPECT_EQ(::read(fd, text, sizeof text), 3);
  EXPECT_STREQ(text, "sky");
  EXPECT_EQ(::read(fd, text, sizeof text), 0);
  ::close(fd);
}

}  // namespace
}  // namespace halvarn
