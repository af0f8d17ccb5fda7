// Recognising the host's command line, reading the window id it hands over and the options
// of the saver's entry in the host's programs list.
#include "app/xscreensaver/host_command.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

#include "app/command_line.h"
#include "settings/overriding_settings_store.h"
#include "settings/settings_mapping.h"

namespace halvarn {

namespace {

bool IsRootSwitch(std::string_view arg) { return arg == "-root" || arg == "--root"; }
bool IsWindowIdSwitch(std::string_view arg) { return arg == "-window-id" || arg == "--window-id"; }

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

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Digits only (no sign, no white space), within 32 bits.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::optional<std::int32_t> NumberWithin(std::string_view text, std::int32_t low, std::int32_t high) {
  const auto value = WholeNumber(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

// The word in upper case, as the settings file stores it, when it is one of words (any case).
template <std::size_t N>
std::optional<std::string> OneOf(std::string_view text, const std::array<const char*, N>& words) {
  const std::string upper = Upper(text);
  if (std::find(words.begin(), words.end(), upper) == words.end()) return std::nullopt;
  return upper;
}

constexpr std::array<const char*, 4> kCloudinessWords = {"RANDOM", "LOW", "MEDIUM", "HIGH"};
constexpr std::array<const char*, 4> kDirectionWords = {"RANDOM", "S", "SE", "SW"};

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

bool IsHelp(std::string_view name) { return name == "help" || name == "h"; }

// Applies one option that takes a value; false when the value is bad.
bool TakeValue(std::string_view name, std::string_view value, HostOptions& options) {
  if (name == "texture-size") {
    const auto edge = WholeNumber(value);
    if (!edge || SupportedTextureSize(*edge) != *edge) return false;
    options.textureSize = std::to_string(*edge);
  } else if (name == "cloudiness") {
    options.cloudiness = OneOf(value, kCloudinessWords);
    return options.cloudiness.has_value();
  } else if (name == "wind-direction") {
    options.windDirection = OneOf(value, kDirectionWords);
    return options.windDirection.has_value();
  } else if (name == "movement-rate") {
    options.movementRate = NumberWithin(value, 0, 100);
    return options.movementRate.has_value();
  } else if (name == "cloudiness-rate") {
    options.cloudinessRate = NumberWithin(value, 0, 100);
    return options.cloudinessRate.has_value();
  } else if (name == "delay") {
    const auto delay = NumberWithin(value, 0, kMaxHostDelayUs);
    if (!delay) return false;
    options.delayUs = *delay;
  } else if (name == "display") {
    options.display = std::string(value);
  } else if (name == "renderer") {
    options.renderer = RendererChoiceFromText(value);
    return options.renderer.has_value();
  }
  // window-id is checked once the window is chosen; visual is ignored.
  return true;
}

// What a bad value of each option should have been, for the error line.
const char* Expected(std::string_view name) {
  if (name == "texture-size") return "128, 256, 512 or 1024 (or 32, 64)";
  if (name == "cloudiness") return "random, low, medium or high";
  if (name == "wind-direction") return "random, s, se or sw";
  if (name == "delay") return "0 to 60000000 microseconds";
  if (name == "renderer") return "opengl or software";
  return "0 to 100";
}

bool TakesValue(std::string_view name) {
  return name == "window-id" || name == "texture-size" || name == "cloudiness" || name == "wind-direction" ||
         name == "movement-rate" || name == "cloudiness-rate" || name == "delay" || name == "visual" ||
         name == "display" || name == "renderer";
}

// Options without a value, with the negated forms the hosts' other savers take; the standard
// ones that mean nothing here are accepted and ignored.
bool IsFlag(std::string_view name) {
  return name == "root" || name == "fps" || name == "no-fps" || name == "random-start" ||
         name == "no-random-start" || name == "install" || name == "noinstall" || name == "pair" ||
         name == "window" || name == "mono";
}

// An option of the host's command line, help included, by its name without the dashes.
bool IsHostOption(std::string_view arg) {
  const std::optional<std::string_view> name = OptionName(arg);
  return name && (TakesValue(*name) || IsFlag(*name) || IsHelp(*name));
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
  const std::optional<std::string_view> firstName = OptionName(arg(1));
  if (firstName && IsHelp(*firstName)) return true;
  // The saver's own forms keep their rows, whatever follows them ("/s --root" runs the
  // full-screen saver). A host option in first place is no own form even where the own
  // table would read it as one: "-cloudiness" has the 'c' of "/c:ID" second.
  if (ParseCommandLine(argc, argv).mode != RunMode::None && !IsHostOption(arg(1))) return false;
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    if (IsRootSwitch(arg(i)) || IsWindowIdSwitch(arg(i))) return true;
    const std::optional<std::string_view> name = OptionName(arg(i));
    help = help || (name && IsHelp(*name));
  }
  // A line the own table would end at once: a request for help is answered there too, as the
  // hosts' other savers answer it wherever it stands.
  return help;
}

HostCommand ParseHostCommand(int argc, const char* const* argv, const char* environmentWindow) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    const std::optional<std::string_view> name = OptionName(arg);
    if (name && IsHelp(*name)) {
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
    const std::optional<std::string_view> name = OptionName(arg);
    if (name && TakesValue(*name)) {
      if (i + 1 >= argc || !argv[i + 1]) return BadOption(std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      if (*name == "window-id") {
        named = value;
      } else if (!TakeValue(*name, value, options)) {
        return BadOption("bad value for " + std::string(arg) + ": " + Quoted(value) + " (" + Expected(*name) + ")");
      }
    } else if (name && IsFlag(*name)) {
      // The last of a flag and its negation wins, as in the hosts' other savers.
      if (*name == "root") root = arg;
      if (*name == "fps" || *name == "no-fps") options.showFps = *name == "fps";
      if (*name == "random-start" || *name == "no-random-start") options.randomStart = *name == "random-start";
    } else {
      return BadOption("unknown option " + Quoted(arg));
    }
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

void OverrideStoredSettings(const HostOptions& options, OverridingSettingsStore& store) {
  if (options.textureSize) store.Override(kConfigSection, kKeyTextureSize, *options.textureSize);
  if (options.cloudiness) store.Override(kConfigSection, kKeyCloudiness, *options.cloudiness);
  if (options.windDirection) store.Override(kConfigSection, kKeyDirection, *options.windDirection);
  if (options.movementRate) store.Override(kConfigSection, kKeyMoveSpeed, *options.movementRate);
  if (options.cloudinessRate) store.Override(kConfigSection, kKeyChangeSpeed, *options.cloudinessRate);
}

std::string HostUsage(std::string_view programName) {
  std::string usage = "Usage: ";
  usage.append(programName).append(" --root [--window-id ID] [options]\n");
  usage.append(
      "Draws Halvarn's cloud sky into a screen-saver host's window (XScreenSaver, xsecurelock).\n"
      "\n"
      "  --root                 draw into the window named in XSCREENSAVER_WINDOW\n"
      "  --window-id ID         draw into window ID (hexadecimal with 0x, or decimal)\n"
      "  --display DISPLAY      the X display to use instead of $DISPLAY\n"
      "  --texture-size N       cloud texture edge: 128, 256, 512 or 1024 (also 32, 64)\n"
      "  --cloudiness WORD      random, low, medium or high\n"
      "  --wind-direction WORD  random, s (south), se or sw\n"
      "  --movement-rate N      how fast the wind moves the cloud, 0 to 100\n"
      "  --cloudiness-rate N    how fast the cloud cover changes, 0 to 100\n"
      "  --random-start         a new sky at every start (without it every start is the same)\n"
      "  --no-random-start      the same sky at every start (the default)\n"
      "  --delay MICROSECONDS   time between frames, 0 to 60000000 (default 30000)\n"
      "  --renderer DEVICE      opengl or software (default: $HALVARN_RENDERER, else chosen\n"
      "                         from the machine: software where OpenGL would be)\n"
      "  --fps                  show the frame rate and the processor load\n"
      "  --no-fps               do not show them (the default)\n"
      "  --help, -h             show this text and exit\n"
      "\n"
      "Options take one or two dashes and come in any order, before or after --root; of an\n"
      "option and its --no- form the last one counts. A setting not given keeps the value\n"
      "stored by Halvarn's own settings dialog (~/.config/Trivolt/Halvarn.conf); options are\n"
      "used for this run only and never stored.\n"
      "Accepted and ignored, as XScreenSaver's other savers accept them:\n"
      "  --install, --noinstall no colormap to install: Halvarn draws in true colour\n"
      "  --visual VISUAL        Halvarn picks its own OpenGL visual\n"
      "  --pair                 each saver draws its own window anyway\n"
      "  --window               Halvarn draws only into the host's window\n"
      "  --mono                 Halvarn draws in colour only\n"
      "Without a host window, run it as \"halvarn /s\" (full screen) or with no arguments\n"
      "(its settings dialog). See also: man halvarn.\n");
  return usage;
}

}  // namespace halvarn
