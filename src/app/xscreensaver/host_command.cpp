// Recognising the host's command line and reading the window id it hands over.
#include "app/xscreensaver/host_command.h"

#include <charconv>
#include <string>

namespace halvarn {

namespace {

bool IsRootSwitch(std::string_view arg) { return arg == "-root" || arg == "--root"; }
bool IsWindowIdSwitch(std::string_view arg) { return arg == "-window-id" || arg == "--window-id"; }

// X11 resource ids leave their top three bits clear.
constexpr std::uint32_t kResourceIdMask = 0x1FFFFFFFu;

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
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
  if (argc < 2 || !argv[1]) return false;
  return IsRootSwitch(argv[1]) || IsWindowIdSwitch(argv[1]);
}

HostCommand ParseHostCommand(int argc, const char* const* argv, const char* environmentWindow) {
  bool root = false;
  std::optional<std::string_view> named;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (IsRootSwitch(arg)) {
      root = true;
    } else if (IsWindowIdSwitch(arg)) {
      if (i + 1 >= argc || !argv[i + 1]) return {0, std::string(arg) + " needs a window id"};
      named = argv[++i];
    }
  }
  if (named) {
    if (const auto window = ParseHostWindowId(*named)) return {*window, {}};
    return {0, "not a window id: " + Quoted(*named)};
  }
  if (!root) return {0, "no window given"};
  if (!environmentWindow) return {0, std::string("-root needs a host window in ") + kHostWindowVariable};
  if (const auto window = ParseHostWindowId(environmentWindow)) return {*window, {}};
  return {0, std::string(kHostWindowVariable) + " is not a window id: " + Quoted(environmentWindow)};
}

}  // namespace halvarn
