// The data directory: where sky.jpg, flare.png and the help are looked up.
#pragma once
#include <string>

namespace halvarn {

// Directory part of a path, up to and including its last '/' (or '\'); empty when it has none.
std::string DirectoryOf(const std::string& path);

// The running executable's full path (empty when the system does not tell).
std::string ExecutablePath();

// Where the data files of the executable at that path are, ending with "/": for a saver
// installed as <prefix>/libexec/xscreensaver/halvarn, <prefix>/share/halvarn/ (the
// directories as configured); for any other place, such as a build tree's bin/, the
// executable's own directory.
std::string DataDirOfExecutable(const std::string& executablePath);

// Sets Params().dataDir: the stored "path" verbatim, or, when it is empty or longer than
// the 259-character path limit, DataDirOfExecutable.
void ResolveDataDir(const std::string& executablePath);
void ResolveDataDir();  // with ExecutablePath()

// dataDir immediately followed by fileName, nothing inserted between. Returns false and
// leaves out empty when the joined path would exceed 259 characters.
bool MakeDataPath(std::string& out, const std::string& fileName);

}  // namespace halvarn
