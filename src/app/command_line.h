// The screen-saver command line: run modes and their parsing.
#pragma once
#include <cstdint>

namespace halvarn {

enum class RunMode { Setup, Preview, Saver, None };

struct SaverCommand {
  RunMode mode = RunMode::None;
  // Setup: the owner window (0 for none); Preview: the host window; otherwise unused.
  std::uint32_t window = 0;
};

// True when arg, after dropping one leading '-' or '/', is exactly the letter, any case.
bool MatchSwitch(const char* arg, char letter);

// argv[0] is the executable's own path and argc counts it. No side effects.
SaverCommand ParseCommandLine(int argc, const char* const* argv);

}  // namespace halvarn
