// The platform-free part of start-up: the data directory and the command line.
#pragma once
#include <string>

#include "app/command_line.h"

namespace halvarn {

// With the settings store installed (AppSettings): sets Params().dataDir to the stored "path"
// verbatim, or, when that is empty or longer than kMaxPathChars, to DataDirOfExecutable; empty
// when that is too long as well.
void ResolveDataDir(const std::string& executablePath);
void ResolveDataDir();  // with ExecutablePath()

// With the settings store already installed (AppSettings): resolves the data directory from
// the store or the executable's path, then parses the command line.
SaverCommand RunStartUpSequence(int argc, const char* const* argv, const std::string& executablePath);

}  // namespace halvarn
