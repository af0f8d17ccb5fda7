// The built help file: a compiled HTML help archive that holds every one of our pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace halvarn {
namespace {

TEST(HelpFile, IsACompiledArchiveWithEveryPage) {
  const char* binDir = std::getenv("HALVARN_BIN_DIR");
  ASSERT_NE(binDir, nullptr);
  std::ifstream file(std::string(binDir) + "/halvarn.chm", std::ios::binary);
  ASSERT_TRUE(file) << "halvarn.chm was not built";
  const std::string archive{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(archive.substr(0, 4), "ITSF");
  for (const char* page : {"/index.html", "/settings.html", "/files.html", "/xscreensaver.html", "/help.css"}) {
    EXPECT_NE(archive.find(page), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace halvarn
