// The host's command line: window ids in both notations, what is refused, and how the
// host forms stay clear of the saver's own command line (/c, /p, /s).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/xscreensaver/host_command.h"

namespace halvarn {
namespace {

// An argument vector that owns its strings, as main receives it.
struct Argv {
  explicit Argv(std::vector<std::string> arguments) : args(std::move(arguments)) {
    pointers.push_back("/usr/libexec/xscreensaver/halvarn");
    for (const auto& a : args) pointers.push_back(a.c_str());
  }
  int count() const { return static_cast<int>(pointers.size()); }
  const char* const* data() const { return pointers.data(); }
  std::vector<std::string> args;
  std::vector<const char*> pointers;
};

TEST(ParseHostWindowId, BothNotationsAndWhatIsRefused) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> window;
  } cases[] = {
      {"0x1a00007", 0x1a00007},   // XScreenSaver writes "0x%lX"
      {"0X1A00007", 0x1a00007},
      {"27262983", 27262983},     // xsecurelock writes decimal
      {"0x1FFFFFFF", 0x1FFFFFFF}, // the largest resource id
      {"007", 7},
      {"0", std::nullopt},        // None is no window
      {"0x0", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"x12", std::nullopt},
      {"0x0x12", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"12abc", std::nullopt},
      {"0x12g", std::nullopt},
      {"0x20000000", std::nullopt},  // top three bits are never set in an id
      {"4294967295", std::nullopt},
      {"4294967296", std::nullopt},  // beyond 32 bits
      {"0x100000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHostWindowId(c.text), c.window) << "[" << c.text << "]";
}

TEST(ParseHostCommand, ArgumentFormsAndTheEnvironment) {
  const struct {
    std::vector<std::string> args;
    const char* environment;
    std::uint32_t window;  // 0: refused
  } cases[] = {
      {{"--root"}, "0x400001", 0x400001},                               // XScreenSaver
      {{"-root"}, "4194305", 4194305},                                  // xsecurelock
      {{"--root", "--window-id", "0x500002"}, nullptr, 0x500002},       // settings preview
      {{"--root", "--window-id", "0x500002"}, "0x400001", 0x500002},    // the named window wins
      {{"-window-id", "77"}, nullptr, 77},
      {{"--window-id", "1", "--window-id", "2"}, nullptr, 2},           // the last one wins
      {{"--root", "--fps"}, "0x400001", 0x400001},                      // extra arguments ignored
      {{"--root"}, nullptr, 0},                                         // no host window
      {{"--root"}, "", 0},
      {{"--root"}, "0xZZ", 0},
      {{"--window-id"}, "0x400001", 0},                                 // no id after the switch
      {{"--window-id", "junk"}, "0x400001", 0},                         // a bad id is not replaced
      {{"--window-id", "4294967296"}, nullptr, 0},
  };
  for (const auto& c : cases) {
    const Argv argv(c.args);
    const HostCommand command = ParseHostCommand(argv.count(), argv.data(), c.environment);
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(command.window, c.window) << shown;
    EXPECT_EQ(command.error.empty(), c.window != 0) << shown << " " << command.error;
  }
}

TEST(ParseHostCommand, ErrorsNameWhatWasWrong) {
  const Argv argv({"--root"});
  EXPECT_NE(ParseHostCommand(argv.count(), argv.data(), nullptr).error.find("XSCREENSAVER_WINDOW"), std::string::npos);
  EXPECT_NE(ParseHostCommand(argv.count(), argv.data(), "0xZZ").error.find("\"0xZZ\""), std::string::npos);
}

// The host forms are recognised by the first argument alone, and each of them means "end at
// once" to ParseCommandLine, so claiming them takes no behaviour from it.
TEST(IsHostCommandLine, ClaimsOnlyFormsTheOwnCommandLineWouldEnd) {
  for (const std::string host : {"-root", "--root", "-window-id", "--window-id"}) {
    const Argv argv({host, "0x400001"});
    EXPECT_TRUE(IsHostCommandLine(argv.count(), argv.data())) << host;
    EXPECT_EQ(ParseCommandLine(argv.count(), argv.data()).mode, RunMode::None) << host;
  }
  const std::vector<std::vector<std::string>> ownForms = {
      {}, {"/c"}, {"/p", "456"}, {"/s"}, {"/c:12"}, {"/s", "--root"}, {"-ROOT"}, {"/root"}, {"root"}, {""}};
  for (const auto& args : ownForms) {
    const Argv argv(args);
    EXPECT_FALSE(IsHostCommandLine(argv.count(), argv.data())) << (args.empty() ? "" : args[0]);
  }
}

}  // namespace
}  // namespace halvarn
