// Recognising the host's command line, reading the window id it hands over and the options
// of the saver's entry in the host's programs list.
#include "app/xscreensaver/host_command.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "app/command_line.h"
#include "settings/decimal_text.h"
#include "settings/overriding_settings_store.h"

namespace halvarn {

namespace {

bool IsRootSwitch(std::string_view arg) { return arg == "-root" || arg == "--root"; }
bool IsWindowIdSwitch(std::string_view arg) { return arg == "-window-id" || arg == "--window-id"; }
bool IsWallpaperSwitch(std::string_view arg) { return arg == "-wallpaper" || arg == "--wallpaper"; }

// X11 resource ids leave their top three bits clear.
constexpr std::uint32_t kResourceIdMask = 0x1FFFFFFFu;

// Echoed text is cut short: an argument may be any length, the error line is one line.
constexpr std::size_t kMaxEchoChars = 40;

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text.substr(0, kMaxEchoChars));
  if (text.size() > kMaxEchoChars) quoted.append("...");
  quoted.push_back('"');
  return quoted;
}

// "--name" or "-name" without its dashes; nothing for an argument that is no option.
std::optional<std::string_view> OptionName(std::string_view arg) {
  if (arg.starts_with("--")) {
    arg.remove_prefix(2);
  } else if (arg.starts_with("-")) {
    arg.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  if (arg.empty() || arg.starts_with("-")) return std::nullopt;
  return arg;
}

// The row of the option an argument names; nullptr for an argument that is no option.
const SettingRow* HostOptionRow(std::string_view arg) {
  const std::optional<std::string_view> name = OptionName(arg);
  return name ? FindHostOption(*name) : nullptr;
}

bool IsHelp(std::string_view arg) {
  const SettingRow* row = HostOptionRow(arg);
  return row && row->effect == HostEffect::Help;
}

// Applies an option that takes a value; false when the value is bad.
bool TakeValue(const SettingRow& row, std::string_view value, HostOptions& options) {
  const std::optional<std::string> checked = CheckedOptionValue(row, value);
  if (!checked) return false;
  switch (row.effect) {
    case HostEffect::StoredSetting:
      options.storedSettings[row.storedKey] = *checked;
      break;
    case HostEffect::Delay:
      options.delayUs = ReadDecimal(*checked);
      break;
    case HostEffect::Display:
      options.display = *checked;
      break;
    case HostEffect::Renderer:
      options.renderer = RendererChoiceFromText(*checked);
      return options.renderer.has_value();
    case HostEffect::Output:
      options.output = *checked;
      return !checked->empty();
    default:
      // The window id is checked once the window is chosen; an ignored option's value is ignored.
      break;
  }
  return true;
}

// Applies an option without a value. The last of a flag and its negation wins, as in the
// hosts' other savers.
void TakeFlag(const SettingRow& row, HostOptions& options) {
  if (row.effect == HostEffect::ShowFps) options.showFps = row.flagValue;
  if (row.effect == HostEffect::RandomStart) options.randomStart = row.flagValue;
  if (row.effect == HostEffect::Wallpaper) options.wallpaper = true;
}

// The usage lines of the options with or without an effect, each "  --name VALUE" padded to
// the column of the descriptions.
std::string UsageLines(bool ignored) {
  constexpr std::size_t kNameColumns = 22;
  std::string lines;
  for (const SettingRow& row : SettingsTable()) {
    if (*row.usage == '\0' || (row.effect == HostEffect::Ignored) != ignored) continue;
    std::string name = *row.usageName ? row.usageName : std::string("--") + row.option;
    if (*row.valueName) name.append(" ").append(row.valueName);
    name.resize(std::max(name.size(), kNameColumns), ' ');
    lines.append("  ").append(name).append(" ").append(row.usage).append("\n");
  }
  return lines;
}

HostCommand BadOption(std::string error) {
  HostCommand command;
  command.outcome = HostCommand::Outcome::BadOption;
  command.error = std::move(error);
  return command;
}

HostCommand NoWindow(std::string error) {
  HostCommand command;
  command.error = std::move(error);
  return command;
}

}  // namespace

std::optional<std::uint32_t> ParseHostWindowId(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // from_chars takes no sign, no white space and no second prefix for an unsigned type
  // and reports overflow instead of wrapping.
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  if (value == 0 || (value & ~kResourceIdMask) != 0) return std::nullopt;
  return value;
}

bool IsHostCommandLine(int argc, const char* const* argv) {
  if (argc < 2) return false;
  const auto arg = [argv](int i) { return std::string_view(argv[i] ? argv[i] : ""); };
  if (IsHelp(arg(1))) return true;
  // The saver's own forms keep their rows, whatever follows them ("/s --root" runs the
  // full-screen saver). A host option in first place is no own form even where the own
  // table would read it as one: "-cloudiness" has the 'c' of "/c:ID" second.
  if (ParseCommandLine(argc, argv).mode != RunMode::None && !HostOptionRow(arg(1))) return false;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    if (IsRootSwitch(arg(i)) || IsWindowIdSwitch(arg(i)) || IsWallpaperSwitch(arg(i))) return true;
    help = help || IsHelp(arg(i));
  }
  // A line the own table would end at once: a request for help is answered there too, as the
  // hosts' other savers answer it wherever it stands.
  return help;
}

HostCommand ParseHostCommand(int argc, const char* const* argv, const char* environmentWindow) {
  for (int i = 1; i < argc; ++i) {
    if (IsHelp(argv[i] ? argv[i] : "")) {
      HostCommand help;
      help.outcome = HostCommand::Outcome::Help;
      return help;
    }
  }

  std::optional<std::string_view> root;  // the form typed, for the error line
  std::optional<std::string_view> named;
  HostOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    const SettingRow* row = HostOptionRow(arg);
    if (!row) return BadOption("unknown option " + Quoted(arg));
    if (row->value != OptionValue::None) {
      if (i + 1 >= argc || !argv[i + 1]) return BadOption(std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (row->effect == HostEffect::WindowId) {
        named = value;
      } else if (!TakeValue(*row, value, options)) {
        return BadOption("bad value for " + std::string(arg) + ": " + Quoted(value) + " (" +
                         ExpectedOptionValue(*row) + ")");
      }
    } else {
      if (row->effect == HostEffect::Root) root = arg;
      TakeFlag(*row, options);
    }
  }

  // The wallpaper form draws on the compositor's outputs: a host's window has no place in it.
  if (options.wallpaper && (root || named)) return BadOption("--wallpaper takes no host window (--root, --window-id)");
  if (!options.wallpaper && options.output) return BadOption("--output names an output of --wallpaper, which is not given");
  if (options.wallpaper) {
    HostCommand command;
    command.outcome = HostCommand::Outcome::Wallpaper;
    command.options = std::move(options);
    return command;
  }

  std::optional<std::uint32_t> window;
  if (named) {
    window = ParseHostWindowId(*named);
    if (!window) return NoWindow("not a window id: " + Quoted(*named));
  } else if (!root) {
    return NoWindow("no window given");
  } else if (!environmentWindow) {
    return NoWindow(std::string(*root) + " needs a host window in " + kHostWindowVariable);
  } else {
    window = ParseHostWindowId(environmentWindow);
    if (!window) return NoWindow(std::string(kHostWindowVariable) + " is not a window id: " + Quoted(environmentWindow));
  }
  HostCommand command;
  command.outcome = HostCommand::Outcome::Run;
  command.window = *window;
  command.options = std::move(options);
  return command;
}

std::optional<std::string> HostOptions::StoredSetting(std::string_view key) const {
  const auto found = storedSettings.find(key);
  if (found == storedSettings.end()) return std::nullopt;
  return found->second;
}

void OverrideStoredSettings(const HostOptions& options, OverridingSettingsStore& store) {
  for (const auto& [key, value] : options.storedSettings) store.Override(kConfigSection, key, value);
}

std::string HostUsage(std::string_view programName) {
  std::string usage = "Usage: ";
  usage.append(programName).append(" --root [--window-id ID] [options]\n");
  usage.append("       ").append(programName).append(" --wallpaper [--output NAME] [options]\n");
  usage.append(
      "Draws Halvarn's cloud sky into a screen-saver host's window (XScreenSaver, xsecurelock),\n"
      "or as the live wallpaper of a Wayland desktop whose compositor has the layer shell.\n\n");
  usage.append(UsageLines(false));
  usage.append(
      "\n"
      "Options take one or two dashes and come in any order, before or after --root; of an\n"
      "option and its --no- form the last one counts. A setting not given keeps the value\n"
      "stored by Halvarn's own settings dialog (~/.config/Trivolt/Halvarn.conf); options are\n"
      "used for this run only and never stored.\n"
      "Accepted and ignored, as XScreenSaver's other savers accept them:\n");
  usage.append(UsageLines(true));
  usage.append(
      "Without a host window, run it as \"halvarn /s\" (full screen) or with no arguments\n"
      "(its settings dialog). See also: man halvarn.\n");
  return usage;
}

}  // namespace halvarn
