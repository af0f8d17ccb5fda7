// Scratch directories under the system's temporary directory, removed after each test.
#include "picture_files.h"

#include <stdlib.h>

namespace halvarn::test {

// mkdtemp fills in the XXXXXX of the pattern in place, so the string's own buffer becomes the new
// directory's name.
void PictureFilesTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "halvarn-pictures-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void PictureFilesTest::TearDown() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string PictureFilesTest::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = Path(name);
  // EXPECT, not ASSERT: a failed write is reported but the path is still returned.
  EXPECT_TRUE(WriteFileBytes(path, bytes)) << path;
  return path;
}

std::vector<std::uint8_t> Repeat(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& pixel) {
  std::vector<std::uint8_t> bytes;
  // Widened to size_t first, so width times height cannot wrap in 32 bits; Repeat(4, 4, four
  // bytes) gives 64 bytes.
  bytes.reserve(std::size_t{width} * height * pixel.size());
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
  return bytes;
}

}  // namespace halvarn::test
