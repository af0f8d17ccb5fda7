// The platform-free part of start-up: the data directory and the command line.
#pragma once
#include <string>

#include "app/command_line.h"
#include "settings/saver_params.h"
#include "settings/settings_store.h"

namespace halvarn {

// Sets params.dataDir to the "path" stored in store verbatim, or, when that is empty or longer
// than kMaxPathChars, to DataDirOfExecutable; empty when that is too long as well.
void ResolveDataDir(SettingsStore& store, SaverParams& params, const std::string& executablePath);
void ResolveDataDir(SettingsStore& store, SaverParams& params);  // with ExecutablePath()

// Resolves the data directory from the store or the executable's path, then parses the
// command line.
SaverCommand RunStartUpSequence(SettingsStore& store, SaverParams& params, int argc, const char* const* argv,
                                const std::string& executablePath);

}  // namespace halvarn
