// The host's command line: window ids in both notations, the options and their values, what
// is refused, and how the host forms stay clear of the saver's own command line (/c, /p, /s).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/xscreensaver/host_command.h"
#include "settings/memory_settings_store.h"
#include "settings/overriding_settings_store.h"
#include "settings/saver_params.h"
#include "settings/settings_mapping.h"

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

std::string Shown(const std::vector<std::string>& args) {
  std::string shown;
  for (const auto& a : args) shown += "[" + a + "]";
  return shown;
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
      {{"--root", "--fps"}, "0x400001", 0x400001},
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
    EXPECT_EQ(command.window, c.window) << Shown(c.args);
    EXPECT_EQ(command.outcome == HostCommand::Outcome::Run, c.window != 0) << Shown(c.args) << " " << command.error;
    EXPECT_EQ(command.error.empty(), c.window != 0) << Shown(c.args) << " " << command.error;
  }
}

TEST(ParseHostCommand, ErrorsNameWhatWasWrong) {
  const Argv argv({"--root"});
  EXPECT_NE(ParseHostCommand(argv.count(), argv.data(), nullptr).error.find("XSCREENSAVER_WINDOW"), std::string::npos);
  EXPECT_NE(ParseHostCommand(argv.count(), argv.data(), "0xZZ").error.find("\"0xZZ\""), std::string::npos);
  // The switch as the user typed it.
  for (const char* root : {"-root", "--root"}) {
    const Argv typed({"--fps", root});
    EXPECT_EQ(ParseHostCommand(typed.count(), typed.data(), nullptr).error,
              std::string(root) + " needs a host window in XSCREENSAVER_WINDOW");
  }
}

// 120 KB of digits, in an argument or in the variable: the error line stays one short line.
TEST(ParseHostCommand, ALongWindowIdIsCutShortInTheError) {
  const std::string digits(120 * 1024, '1');
  const Argv named({"--window-id", digits});
  const Argv root({"-root"});
  for (const HostCommand& command : {ParseHostCommand(named.count(), named.data(), nullptr),
                                     ParseHostCommand(root.count(), root.data(), digits.c_str())}) {
    EXPECT_EQ(command.outcome, HostCommand::Outcome::NoWindow);
    EXPECT_LT(command.error.size(), 120u) << command.error.substr(0, 200);
    EXPECT_NE(command.error.find("\"1111"), std::string::npos) << command.error;
    EXPECT_NE(command.error.find("...\""), std::string::npos) << command.error;
  }
  const Argv unknown({"--root", "--" + digits});
  EXPECT_LT(ParseHostCommand(unknown.count(), unknown.data(), "0x400001").error.size(), 120u);
}

TEST(ParseHostCommand, EachOptionWithOneOrTwoDashes) {
  using Options = HostOptions;
  const struct {
    std::vector<std::string> args;
    std::function<bool(const Options&)> holds;
  } cases[] = {
      {{"--texture-size", "256"}, [](const Options& o) { return o.StoredSetting(kKeyTextureSize) == "256"; }},
      {{"-texture-size", "1024"}, [](const Options& o) { return o.StoredSetting(kKeyTextureSize) == "1024"; }},
      {{"--texture-size", "32"}, [](const Options& o) { return o.StoredSetting(kKeyTextureSize) == "32"; }},
      {{"--cloudiness", "High"}, [](const Options& o) { return o.StoredSetting(kKeyCloudiness) == "HIGH"; }},
      {{"-cloudiness", "random"}, [](const Options& o) { return o.StoredSetting(kKeyCloudiness) == "RANDOM"; }},
      {{"--wind-direction", "se"}, [](const Options& o) { return o.StoredSetting(kKeyDirection) == "SE"; }},
      {{"--wind-direction", "S"}, [](const Options& o) { return o.StoredSetting(kKeyDirection) == "S"; }},
      {{"--movement-rate", "0"}, [](const Options& o) { return o.StoredSetting(kKeyMoveSpeed) == "0"; }},
      {{"--cloudiness-rate", "100"}, [](const Options& o) { return o.StoredSetting(kKeyChangeSpeed) == "100"; }},
      {{"--fps"}, [](const Options& o) { return o.showFps; }},
      {{"-random-start"}, [](const Options& o) { return o.randomStart; }},
      {{"--delay", "0"}, [](const Options& o) { return o.delayUs == 0; }},
      {{"-delay", "60000000"}, [](const Options& o) { return o.delayUs == 60000000; }},
      {{"--movement-rate", "10", "--movement-rate", "20"},
       [](const Options& o) { return o.StoredSetting(kKeyMoveSpeed) == "20"; }},
      {{"-display", ":7"}, [](const Options& o) { return o.display == ":7"; }},
      {{"--renderer", "software"}, [](const Options& o) { return o.renderer == RendererChoice::Software; }},
      {{"-renderer", "OpenGL"}, [](const Options& o) { return o.renderer == RendererChoice::OpenGL; }},
      // Of a flag and its negation the last one counts, as in the host's other savers.
      {{"--fps", "--no-fps"}, [](const Options& o) { return !o.showFps; }},
      {{"-no-fps", "-fps"}, [](const Options& o) { return o.showFps; }},
      {{"--random-start", "--no-random-start"}, [](const Options& o) { return !o.randomStart; }},
      // Standard options of the host's savers that mean nothing here.
      {{"--install", "--noinstall", "--visual", "default", "-pair", "--window", "-mono"},
       [](const Options& o) { return o.delayUs == kDefaultHostDelayUs && !o.showFps && o.storedSettings.empty(); }},
      // Nothing given: every stored setting stays in force, the frame period is today's.
      {{}, [](const Options& o) {
         return o.storedSettings.empty() && !o.showFps && !o.randomStart && o.delayUs == 30000 && !o.renderer;
       }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--root"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Argv argv(args);
    const HostCommand command = ParseHostCommand(argv.count(), argv.data(), "0x400001");
    ASSERT_EQ(command.outcome, HostCommand::Outcome::Run) << Shown(args) << " " << command.error;
    EXPECT_TRUE(c.holds(command.options)) << Shown(args);
  }
}

TEST(ParseHostCommand, BadOptionsAndValuesAreReportedByName) {
  const struct {
    std::vector<std::string> args;
    const char* named;  // in the error line
  } cases[] = {
      {{"--frobnicate"}, "\"--frobnicate\""},
      {{"stray"}, "\"stray\""},
      {{"---fps"}, "\"---fps\""},
      {{"-"}, "\"-\""},
      {{"--FPS"}, "\"--FPS\""},
      {{"--nofps"}, "\"--nofps\""},           // the host's other savers refuse these too
      {{"--no-install"}, "\"--no-install\""},
      {{"--no-root"}, "\"--no-root\""},
      {{"--texture-size", "300"}, "\"300\""},
      {{"--texture-size", "2048"}, "\"2048\""},
      {{"--texture-size", "256px"}, "\"256px\""},
      {{"--texture-size", "-128"}, "\"-128\""},
      {{"--texture-size", "16"}, "\"16\" (128, 256, 512 or 1024 (or 32, 64))"},  // what it should have been
      {{"--cloudiness", "cloudy"}, "\"cloudy\""},
      {{"--cloudiness", ""}, "\"\""},
      {{"--wind-direction", "N"}, "\"N\""},
      {{"--movement-rate", "101"}, "\"101\""},
      {{"--movement-rate", "-1"}, "\"-1\""},
      {{"--cloudiness-rate", "fast"}, "\"fast\""},
      {{"--cloudiness-rate", " 5"}, "\" 5\""},
      {{"--delay", "60000001"}, "\"60000001\""},
      {{"--delay", "99999999999"}, "\"99999999999\""},
      {{"--delay", "-5"}, "\"-5\" (0 to 60000000 microseconds)"},
      {{"--delay"}, "--delay needs a value"},
      {{"--renderer", "automatic"}, "\"automatic\""},
      {{"--renderer", "vulkan"}, "opengl or software"},
      {{"-cloudiness"}, "-cloudiness needs a value"},
      {{"--visual"}, "--visual needs a value"},
      // Only the two forced choices have a word: leaving it out is the automatic one.
      {{"--renderer", "automatic"}, "\"automatic\" (opengl or software)"},
      {{"--renderer", "vulkan"}, "\"vulkan\""},
      {{"--renderer"}, "--renderer needs a value"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--root"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Argv argv(args);
    const HostCommand command = ParseHostCommand(argv.count(), argv.data(), "0x400001");
    EXPECT_EQ(command.outcome, HostCommand::Outcome::BadOption) << Shown(args);
    EXPECT_NE(command.error.find(c.named), std::string::npos) << Shown(args) << " " << command.error;
    EXPECT_EQ(command.error.find('\n'), std::string::npos) << command.error;
  }
}

TEST(ParseHostCommand, HelpWinsOverEverythingElse) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-help"}, {"-h"}, {"--root", "--help"}, {"--root", "--frobnicate", "-help"},
           {"--window-id", "junk", "--help"}, {"--delay", "--h", "--root"}}) {
    const Argv argv(args);
    EXPECT_EQ(ParseHostCommand(argv.count(), argv.data(), nullptr).outcome, HostCommand::Outcome::Help) << Shown(args);
  }
  const std::string usage = HostUsage("halvarn");
  for (const char* option : {"--root", "--window-id", "--texture-size", "--cloudiness ", "--wind-direction",
                             "--movement-rate", "--cloudiness-rate", "--random-start", "--delay", "--fps", "--help",
                             "--install", "--visual", "--pair", "--window ", "--mono", "--display", "--no-fps",
                             "--no-random-start", "--noinstall", "--renderer", "-h "}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

// Each option's usage line, from the settings table, with the range and default that the
// option itself keeps to.
TEST(HostUsage, EachLineShowsTheRangeAndDefaultTheOptionTakes) {
  const std::string usage = HostUsage("halvarn");
  for (const SettingRow& row : SettingsTable()) {
    if (*row.usage == '\0') continue;
    const std::size_t start = usage.find(std::string("\n  --") + row.option);
    ASSERT_NE(start, std::string::npos) << row.option;
    const std::string line = usage.substr(start + 1, usage.find('\n', start + 1) - start - 1);
    if (row.value == OptionValue::Number) {
      EXPECT_NE(line.find(std::to_string(row.low) + " to " + std::to_string(row.high)), std::string::npos) << line;
    }
    if (row.storedForm == StoredForm::None && *row.defaultText) {
      EXPECT_NE(line.find(std::string("(default ") + row.defaultText + ")"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(DefaultNumber(*FindHostOption("delay")), kDefaultHostDelayUs);
}

// The options go over the stored settings for this run: what they name wins, what they do
// not name keeps its stored value, and the store itself is never written.
TEST(OverrideStoredSettings, OptionsWinOverTheStoreWithoutWritingIt) {
  MemorySettingsStore stored;
  stored.WriteProfileString(kConfigSection, kKeyTextureSize, "512");
  stored.WriteProfileString(kConfigSection, kKeyCloudiness, "LOW");
  stored.WriteProfileString(kConfigSection, kKeyDirection, "SW");
  stored.WriteProfileInt(kConfigSection, kKeyChangeSpeed, 90);
  stored.WriteProfileInt(kConfigSection, kKeyMoveSpeed, 10);
  const auto before = stored.Values();

  const Argv argv({"--root", "--cloudiness", "random", "--movement-rate", "70", "--texture-size", "256"});
  const HostCommand command = ParseHostCommand(argv.count(), argv.data(), "0x400001");
  ASSERT_EQ(command.outcome, HostCommand::Outcome::Run) << command.error;
  OverridingSettingsStore settings(stored);
  OverrideStoredSettings(command.options, settings);
  SaverParams params;
  LoadSaverParams(settings, params);

  EXPECT_EQ(params.textureSize, 256);
  EXPECT_EQ(params.cloudiness, 0);     // RANDOM over the stored LOW
  EXPECT_EQ(params.moveSpeed, 70);
  EXPECT_EQ(params.windMode, 3);       // stored SW
  EXPECT_EQ(params.changeSpeed, 90);   // stored
  EXPECT_EQ(stored.Values(), before);
}

// Which program a command line runs, as main decides: the host's form, with what it asks
// for, or the saver's own command line with its run mode. The own forms keep their rows
// whatever follows them; the host takes every line that holds -root or -window-id, whatever
// options stand before it, and help wherever it stands on a line the own table would end.
TEST(IsHostCommandLine, OptionsInAnyOrderAndTheOwnFormsKeptAsTheyWere) {
  using Outcome = HostCommand::Outcome;
  const struct {
    std::vector<std::string> args;
    std::optional<Outcome> host;  // nullopt: the own command line, with this mode
    RunMode own = RunMode::None;
  } cases[] = {
      {{"--root"}, Outcome::Run},
      {{"-root"}, Outcome::Run},
      {{"--window-id", "0x500002"}, Outcome::Run},
      {{"--fps", "--root"}, Outcome::Run},
      {{"-fps", "-root"}, Outcome::Run},
      {{"--delay", "1000", "--root"}, Outcome::Run},
      {{"--no-fps", "--noinstall", "-root"}, Outcome::Run},
      {{"--fps", "--window-id", "0x500002", "--cloudiness", "high"}, Outcome::Run},
      // The own table would read "-cloudiness" as /c:ID (its second letter is a 'c').
      {{"-cloudiness", "high", "-root"}, Outcome::Run},
      {{"-cloudiness-rate", "5", "--root"}, Outcome::Run},
      {{"--frobnicate", "--root"}, Outcome::BadOption},
      {{"stray", "--root"}, Outcome::BadOption},
      {{"/x", "--root"}, Outcome::BadOption},
      {{"--help"}, Outcome::Help},
      {{"-help"}, Outcome::Help},
      {{"-h"}, Outcome::Help},
      {{"--h"}, Outcome::Help},
      {{"--fps", "--root", "-h"}, Outcome::Help},
      {{"-fps", "--help"}, Outcome::Help},
      {{"--delay", "5", "--help", "--root"}, Outcome::Help},
      // The own forms, whatever follows them.
      {{}, std::nullopt, RunMode::Setup},
      {{"/c"}, std::nullopt, RunMode::Setup},
      {{"-c", "--root"}, std::nullopt, RunMode::Setup},
      {{"/c:12", "--root"}, std::nullopt, RunMode::Setup},
      {{"xc:77", "-window-id", "5"}, std::nullopt, RunMode::Setup},
      {{"/p", "456", "--root"}, std::nullopt, RunMode::Preview},
      {{"/s", "--root"}, std::nullopt, RunMode::Saver},
      {{"S", "--help"}, std::nullopt, RunMode::Saver},
      {{"-cloudiness", "high"}, std::nullopt, RunMode::Setup},  // no host switch: the own table's
      // Ends at once, as before: no host switch and no help.
      {{"--fps"}, std::nullopt, RunMode::None},
      {{"--delay", "1000"}, std::nullopt, RunMode::None},
      {{"-ROOT"}, std::nullopt, RunMode::None},
      {{"/root"}, std::nullopt, RunMode::None},
      {{"root"}, std::nullopt, RunMode::None},
      {{"---root"}, std::nullopt, RunMode::None},
      {{"--rootx"}, std::nullopt, RunMode::None},
      {{"-HELP"}, std::nullopt, RunMode::None},
      {{""}, std::nullopt, RunMode::None},
  };
  for (const auto& c : cases) {
    const Argv argv(c.args);
    const bool host = IsHostCommandLine(argv.count(), argv.data());
    ASSERT_EQ(host, c.host.has_value()) << Shown(c.args);
    if (host) {
      const HostCommand command = ParseHostCommand(argv.count(), argv.data(), "0x400001");
      EXPECT_EQ(command.outcome, *c.host) << Shown(c.args) << " " << command.error;
    } else {
      EXPECT_EQ(ParseCommandLine(argv.count(), argv.data()).mode, c.own) << Shown(c.args);
    }
  }
}

// The wallpaper form: --wallpaper anywhere takes the line, with the drawing options and an
// optional --output; a host window beside it, or --output without it, is a bad option.
TEST(WallpaperForm, RecognisedWithItsOptionsAndRefusedWithAHostWindow) {
  using Outcome = HostCommand::Outcome;
  const struct {
    std::vector<std::string> args;
    std::optional<Outcome> host;  // nullopt: the own command line, which ends at once
    std::optional<std::string> output = std::nullopt;
  } cases[] = {
      {{"--wallpaper"}, Outcome::Wallpaper},
      {{"-wallpaper", "--texture-size", "128"}, Outcome::Wallpaper},
      {{"--fps", "--wallpaper", "--output", "HDMI-A-1"}, Outcome::Wallpaper, "HDMI-A-1"},
      {{"--output", "DP-2", "-wallpaper", "--delay", "40000"}, Outcome::Wallpaper, "DP-2"},
      {{"--wallpaper", "--root"}, Outcome::BadOption},
      {{"--window-id", "0x500002", "--wallpaper"}, Outcome::BadOption},
      {{"--wallpaper", "--output", ""}, Outcome::BadOption},
      {{"--wallpaper", "--output"}, Outcome::BadOption},
      {{"--output", "DP-2", "--root"}, Outcome::BadOption},
      {{"--wallpaper", "--help"}, Outcome::Help},
      {{"--output", "DP-2"}, std::nullopt},  // no host switch
      {{"--Wallpaper"}, std::nullopt},
      {{"/s", "--wallpaper"}, std::nullopt},  // the full-screen saver keeps its row
  };
  for (const auto& c : cases) {
    const Argv argv(c.args);
    const bool host = IsHostCommandLine(argv.count(), argv.data());
    ASSERT_EQ(host, c.host.has_value()) << Shown(c.args);
    if (!host) continue;
    const HostCommand command = ParseHostCommand(argv.count(), argv.data(), "0x400001");
    EXPECT_EQ(command.outcome, *c.host) << Shown(c.args) << " " << command.error;
    if (command.outcome == Outcome::Wallpaper) {
      EXPECT_TRUE(command.options.wallpaper) << Shown(c.args);
      EXPECT_EQ(command.options.output, c.output) << Shown(c.args);
    }
  }
  const Argv drawing({"--wallpaper", "--texture-size", "128", "--random-start", "--delay", "40000"});
  const HostCommand command = ParseHostCommand(drawing.count(), drawing.data(), nullptr);
  ASSERT_EQ(command.outcome, Outcome::Wallpaper) << command.error;
  EXPECT_EQ(command.options.StoredSetting(kKeyTextureSize), "128");
  EXPECT_TRUE(command.options.randomStart);
  EXPECT_EQ(command.options.delayUs, 40000);
}

}  // namespace
}  // namespace halvarn
