// How a Linux screen-saver host (XScreenSaver, xsecurelock) hands the saver its window and
// its options.
//
// The hosts start the saver as "halvarn --root" (XScreenSaver, the window id in
// XSCREENSAVER_WINDOW as "0x..."), "halvarn -root" (xsecurelock, the id in decimal) or
// "halvarn --root --window-id 0x..." (XScreenSaver's settings preview), with the options of
// the saver's entry in the host's programs list before or after them, as users and hosts
// write them in any order; "halvarn --help" prints the options, as the host's other savers
// do. The saver's own command line (/c, /p, /s) keeps every line whose first argument is one
// of its forms; the host takes only lines that the own command line would end at once.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "render/renderer_choice.h"

namespace halvarn {

class OverridingSettingsStore;

inline constexpr const char* kHostWindowVariable = "XSCREENSAVER_WINDOW";

// The frame period when no --delay is given, in microseconds (the view's 30 ms).
inline constexpr std::int32_t kDefaultHostDelayUs = 30000;

// A window id as the hosts write it: "0x" or "0X" followed by hexadecimal digits, or
// decimal digits, and nothing else. Zero, values beyond 32 bits and values with any of the
// top three bits set (never an X11 resource id) are refused.
std::optional<std::uint32_t> ParseHostWindowId(std::string_view text);

// True when the line holds -root, --root, -window-id or --window-id anywhere (exactly: any
// other spelling belongs to the saver's own command line), or asks for help (-help, -h, one
// or two dashes) first or anywhere on a line the own command line would end at once. A first
// argument that is one of the own forms (ParseCommandLine: not None) keeps the line for the
// own command line, unless it is a host option that the own rules read by accident
// ("-cloudiness" has the 'c' of "/c:ID" second).
bool IsHostCommandLine(int argc, const char* const* argv);

// What the host's options ask of this run. Each setting is given in the form the settings
// file stores it ("256", "LOW", "SE", 40) and is empty when the option was not given, so that
// the stored setting stays in force.
struct HostOptions {
  std::optional<std::string> textureSize;    // "32" ... "1024", a power of two
  std::optional<std::string> cloudiness;     // "RANDOM", "LOW", "MEDIUM", "HIGH"
  std::optional<std::string> windDirection;  // "RANDOM", "S", "SE", "SW"
  std::optional<std::int32_t> movementRate;  // 0..100
  std::optional<std::int32_t> cloudinessRate;
  bool showFps = false;
  bool randomStart = false;  // start the shared random sequence from the time and the pid
  std::int32_t delayUs = kDefaultHostDelayUs;  // frame period, 0..kMaxHostDelayUs
  std::optional<std::string> display;          // instead of $DISPLAY
  std::optional<RendererChoice> renderer;      // --renderer opengl|software; none: HALVARN_RENDERER or automatic
};
inline constexpr std::int32_t kMaxHostDelayUs = 60'000'000;

// What the host's command line asks for, or why it cannot be done.
struct HostCommand {
  enum class Outcome {
    Run,        // draw into window with options
    Help,       // print the usage on standard output, status 0
    BadOption,  // error and the usage on standard error, status 1
    NoWindow,   // error on standard error, status 1
  };
  Outcome outcome = Outcome::NoWindow;
  std::uint32_t window = 0;  // for Run
  HostOptions options;       // for Run
  std::string error;         // a one-line reason, for BadOption and NoWindow
};

// argv as main receives it (argv[0] is the executable). environmentWindow is the value of
// XSCREENSAVER_WINDOW, nullptr when it is unset. Options take one or two dashes and their
// value as the next argument. A -window-id/--window-id ID anywhere wins over the variable
// (the last one when repeated); -root/--root takes the variable. Of a flag and its negation
// (--fps, --no-fps) the last one counts. --help or -h wins over everything; otherwise the
// first bad option is reported.
HostCommand ParseHostCommand(int argc, const char* const* argv, const char* environmentWindow);

// Puts the settings that options give over the stored ones, under the settings file's keys.
void OverrideStoredSettings(const HostOptions& options, OverridingSettingsStore& store);

// The usage text, lines ending in '\n', naming the program as programName.
std::string HostUsage(std::string_view programName);

}  // namespace halvarn
