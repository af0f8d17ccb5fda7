// The built help: a compiled HTML help archive that holds every one of our pages, and the
// same pages as HTML naming this build's product site and support address.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "res/product_info.h"

namespace halvarn {
namespace {

// Reads a built file whole, as raw bytes, from HALVARN_BIN_DIR, or from the working directory when
// that is unset. A file that cannot be opened gives an empty string, which the page test reports
// as not built.
std::string ReadBuilt(const std::string& name) {
  const char* binDir = std::getenv("HALVARN_BIN_DIR");
  std::ifstream file(std::string(binDir ? binDir : ".") + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The archive is searched as raw bytes. It must start with the four bytes checked below, and each
// page path must appear somewhere in it.
TEST(HelpFile, IsACompiledArchiveWithEveryPage) {
  const char* binDir = std::getenv("HALVARN_BIN_DIR");
  // Unlike ReadBuilt, this test has no fallback directory and stops when the variable is unset.
  ASSERT_NE(binDir, nullptr);
  std::ifstream file(std::string(binDir) + "/halvarn.chm", std::ios::binary);
  ASSERT_TRUE(file) << "halvarn.chm was not built";
  const std::string archive{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(archive.substr(0, 4), "ITSF");
  for (const char* page : {"/index.html", "/settings.html", "/files.html", "/xscreensaver.html", "/help.css"}) {
    EXPECT_NE(archive.find(page), std::string::npos) << page;
  }
}

TEST(HelpPages, AreBuiltAsHtmlWithThisBuildsSiteAndSupportAddress) {
  for (const char* page : {"index.html", "settings.html", "files.html", "xscreensaver.html", "help.css"}) {
    const std::string text = ReadBuilt(std::string("help/") + page);
    EXPECT_FALSE(text.empty()) << page << " was not built";
    // Text still containing "@HALVARN_" shows that a build-time substitution did not happen.
    EXPECT_EQ(text.find("@HALVARN_"), std::string::npos) << page << " has a placeholder left";
  }
  const std::string index = ReadBuilt("help/index.html");
  // Both links must match the constants exactly, each inside double quotes.
  EXPECT_NE(index.find(std::string("href=\"") + res::kProductSite + "\""), std::string::npos);
  EXPECT_NE(index.find(std::string("href=\"mailto:") + res::kSupportAddress + "\""), std::string::npos);
}

}  // namespace
}  // namespace halvarn
