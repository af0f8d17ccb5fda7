// The data directory: where sky.jpg, flare.png and halvarn.chm are looked up.
#pragma once
#include <string>

namespace halvarn {

// Directory part of a path, up to and including its last '/' (or '\'); empty when it has none.
std::string DirectoryOf(const std::string& path);

// The running executable's full path (empty when the system does not tell).
std::string ExecutablePath();

// Sets Params().dataDir: the stored "path" verbatim, or, when it is empty or longer than
// the 259-character path limit, the executable's directory ending with "/".
void ResolveDataDir(const std::string& executablePath);
void ResolveDataDir();  // with ExecutablePath()

// dataDir immediately followed by fileName, nothing inserted between. Returns false and
// leaves out empty when the joined path would exceed 259 characters.
bool MakeDataPath(std::string& out, const std::string& fileName);

}  // namespace halvarn
