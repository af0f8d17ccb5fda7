// Start-up steps that need no window system.
#include "app/start_up.h"

#include "base/data_dir.h"
#include "settings/saver_params.h"
#include "settings/settings_store.h"

namespace halvarn {

void ResolveDataDir(const std::string& executablePath) {
  std::string dir = AppSettings().GetProfileString(kConfigSection, kKeyPath, "");
  if (dir.empty() || dir.size() > kMaxPathChars) {
    dir = DataDirOfExecutable(executablePath);
    if (dir.size() > kMaxPathChars) dir.clear();
  }
  Params().dataDir = dir;
}

void ResolveDataDir() { ResolveDataDir(ExecutablePath()); }

SaverCommand RunStartUpSequence(int argc, const char* const* argv, const std::string& executablePath) {
  ResolveDataDir(executablePath);
  return ParseCommandLine(argc, argv);
}

}  // namespace halvarn
