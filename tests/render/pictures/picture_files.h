// A scratch directory per test and small picture makers for the picture loader tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_writer.h"

namespace halvarn::test {

class PictureFilesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Writes bytes to the file name in the scratch directory and returns its path.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::filesystem::path dir_;
};

// width x height copies of one pixel's bytes.
std::vector<std::uint8_t> Repeat(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& pixel);

}  // namespace halvarn::test
