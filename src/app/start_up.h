// The platform-free part of start-up: the data directory and the command line.
#pragma once
#include <string>

#include "app/command_line.h"

namespace halvarn {

// With the settings store already installed (AppSettings): resolves the data directory from
// the store or the executable's path, then parses the command line.
SaverCommand RunStartUpSequence(int argc, const char* const* argv, const std::string& executablePath);

}  // namespace halvarn
