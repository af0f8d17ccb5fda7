// Finding the data directory from the executable's place and joining data file names onto it.
#include "base/data_dir.h"

#include <unistd.h>

#include <array>

#include "base/install_layout.h"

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

bool MakeDataPath(std::string& out, const std::string& dataDir, const std::string& fileName) {
  if (dataDir.size() + fileName.size() > kMaxPathChars) {
    out.clear();
    return false;
  }
  out = dataDir + fileName;
  return true;
}

}  // namespace halvarn
