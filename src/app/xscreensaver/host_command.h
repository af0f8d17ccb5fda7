// How a Linux screen-saver host (XScreenSaver, xsecurelock) hands the saver its window.
//
// The hosts start the saver as "halvarn --root" (XScreenSaver, the window id in
// XSCREENSAVER_WINDOW as "0x..."), "halvarn -root" (xsecurelock, the id in decimal) or
// "halvarn --root --window-id 0x..." (XScreenSaver's settings preview). None of these first
// arguments means anything but "end at once" to the saver's own command line (/c, /p, /s),
// so the host forms are recognised only by their first argument and everything else is left
// to ParseCommandLine unchanged.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halvarn {

inline constexpr const char* kHostWindowVariable = "XSCREENSAVER_WINDOW";

// A window id as the hosts write it: "0x" or "0X" followed by hexadecimal digits, or
// decimal digits, and nothing else. Zero, values beyond 32 bits and values with any of the
// top three bits set (never an X11 resource id) are refused.
std::optional<std::uint32_t> ParseHostWindowId(std::string_view text);

// True when the first argument is -root, --root, -window-id or --window-id (exactly, any
// other spelling belongs to the saver's own command line).
bool IsHostCommandLine(int argc, const char* const* argv);

// The window the host hands over, or why none could be taken.
struct HostCommand {
  std::uint32_t window = 0;  // valid when error is empty
  std::string error;         // a one-line reason for standard error
};

// argv as main receives it (argv[0] is the executable). environmentWindow is the value of
// XSCREENSAVER_WINDOW, nullptr when it is unset. A -window-id/--window-id ID anywhere wins
// over the variable (the last one when repeated); -root/--root takes the variable; other
// arguments are ignored, as the saver's own command line ignores its extra ones.
HostCommand ParseHostCommand(int argc, const char* const* argv, const char* environmentWindow);

}  // namespace halvarn
