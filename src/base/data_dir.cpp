// Resolving the data directory and joining data file names onto it.
#include "base/data_dir.h"

#include <unistd.h>

#include <array>

#include "base/install_layout.h"
#include "settings/saver_params.h"
#include "settings/settings_store.h"

namespace halvarn {

std::string DirectoryOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string{} : path.substr(0, separator + 1);
}

std::string ExecutablePath() {
  std::array<char, 4096> buffer{};
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length)) : std::string{};
}

std::string DataDirOfExecutable(const std::string& executablePath) {
  const std::string dir = DirectoryOf(executablePath);
  // Matched as whole directory names, so ".../mylibexec/xscreensaver/" is not an installed saver.
  const std::string saverDir = "/" + std::string(kInstalledSaverDir) + "/";
  if (!dir.ends_with(saverDir)) return dir;
  return dir.substr(0, dir.size() - saverDir.size() + 1) + kInstalledDataDir + "/";
}

void ResolveDataDir(const std::string& executablePath) {
  std::string dir = AppSettings().GetProfileString(kConfigSection, kKeyPath, "");
  if (dir.empty() || dir.size() > kMaxPathChars) {
    dir = DataDirOfExecutable(executablePath);
    if (dir.size() > kMaxPathChars) dir.clear();
  }
  Params().dataDir = dir;
}

void ResolveDataDir() { ResolveDataDir(ExecutablePath()); }

bool MakeDataPath(std::string& out, const std::string& fileName) {
  const std::string& dir = Params().dataDir;
  if (dir.size() + fileName.size() > kMaxPathChars) {
    out.clear();
    return false;
  }
  out = dir + fileName;
  return true;
}

}  // namespace halvarn
