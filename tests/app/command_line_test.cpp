// The command-line table: every documented form and its run mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace halvarn {
namespace {

// argv[0] is a program path, as in a real launch, so only the strings in args are parsed. They
// live in the by-value args until the call returns, which keeps the c_str pointers valid.
SaverCommand Parse(std::vector<std::string> args) {
  std::vector<const char*> argv{"/usr/libexec/halvarn"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The rows show that a window id for setup comes only after a colon, while preview takes it from
// the next argument, skipping leading spaces and stopping at the first non-digit. Saver mode
// ignores a following number.
TEST(ParseCommandLine, EdgeTable) {
  const struct {
    std::vector<std::string> args;
    RunMode mode;
    std::uint32_t window;
  } cases[] = {
      {{}, RunMode::Setup, 0},
      {{"/c"}, RunMode::Setup, 0},
      {{"-C"}, RunMode::Setup, 0},
      {{"c"}, RunMode::Setup, 0},
      {{"/c:123"}, RunMode::Setup, 123},
      {{"/c:0"}, RunMode::Setup, 0},
      {{"/c", "123"}, RunMode::Setup, 0},
      {{"/p", "456"}, RunMode::Preview, 456},
      {{"-P", "456"}, RunMode::Preview, 456},
      {{"/p"}, RunMode::Preview, 0},
      {{"/p", "  789junk"}, RunMode::Preview, 789},
      {{"/s"}, RunMode::Saver, 0},
      {{"-S"}, RunMode::Saver, 0},
      {{"S"}, RunMode::Saver, 0},
      {{"/s", "99"}, RunMode::Saver, 0},
      {{"/a"}, RunMode::None, 0},
      {{"/x"}, RunMode::None, 0},
      {{"/sx"}, RunMode::None, 0},
      {{"//s"}, RunMode::None, 0},
      {{"--"}, RunMode::None, 0},
      {{"xc:77"}, RunMode::Setup, 77},
      {{"/c123"}, RunMode::Setup, 23},
      {{"xc"}, RunMode::Setup, 0},
      {{"/C:"}, RunMode::Setup, 0},
      {{""}, RunMode::None, 0},
  };
  for (const auto& c : cases) {
    const SaverCommand command = Parse(c.args);
    std::string shown;
    // Brackets make an empty argument visible as "[]" in a failing row's message.
    for (const auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(command.mode, c.mode) << shown;
    EXPECT_EQ(command.window, c.window) << shown;
  }
}

// The switch letter matches in either case after at most one "/" or "-". Anything doubled, empty
// or null is not a match.
TEST(MatchSwitch, DropsOnlyOnePrefixAndNeedsExactlyTheLetter) {
  EXPECT_TRUE(MatchSwitch("/s", 's'));
  EXPECT_TRUE(MatchSwitch("-S", 's'));
  EXPECT_TRUE(MatchSwitch("s", 'S'));
  EXPECT_FALSE(MatchSwitch("//s", 's'));
  EXPECT_FALSE(MatchSwitch("/", 's'));
  EXPECT_FALSE(MatchSwitch("", 's'));
  EXPECT_FALSE(MatchSwitch("/ss", 's'));
  EXPECT_FALSE(MatchSwitch(nullptr, 's'));
}

}  // namespace
}  // namespace halvarn
