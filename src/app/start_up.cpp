// Start-up steps that need no window system.
#include "app/start_up.h"

#include "base/data_dir.h"

namespace halvarn {

// A stored path is kept as is; an empty or over-long one gives way to the executable's data
// directory, and dataDir ends empty when that too exceeds kMaxPathChars.
void ResolveDataDir(SettingsStore& store, SaverParams& params, const std::string& executablePath) {
  std::string dir = store.GetProfileString(kConfigSection, kKeyPath, "");
  if (dir.empty() || dir.size() > kMaxPathChars) {
    dir = DataDirOfExecutable(executablePath);
    if (dir.size() > kMaxPathChars) dir.clear();
  }
  params.dataDir = dir;
}

void ResolveDataDir(SettingsStore& store, SaverParams& params) { ResolveDataDir(store, params, ExecutablePath()); }

SaverCommand RunStartUpSequence(SettingsStore& store, SaverParams& params, int argc, const char* const* argv,
                                const std::string& executablePath) {
  // dataDir is set whatever mode the command line turns out to name, None included.
  ResolveDataDir(store, params, executablePath);
  return ParseCommandLine(argc, argv);
}

}  // namespace halvarn
