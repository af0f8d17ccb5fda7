// The data directory's path arithmetic: where sky.jpg, flare.png and the help are looked up.
#pragma once
#include <cstddef>
#include <string>

namespace halvarn {

// The longest data directory or data file path, in characters: the platform's path buffer
// is 260 characters with the terminator.
inline constexpr std::size_t kMaxPathChars = 259;

// Directory part of a path, up to and including its last '/' (or '\'); empty when it has none.
std::string DirectoryOf(const std::string& path);

// The running executable's full path (empty when the system does not tell).
std::string ExecutablePath();

// Where the data files of the executable at that path are, ending with "/": for a saver
// installed as <prefix>/libexec/xscreensaver/halvarn, <prefix>/share/halvarn/ (the
// directories as configured); for any other place, such as a build tree's bin/, the
// executable's own directory.
std::string DataDirOfExecutable(const std::string& executablePath);

// dataDir immediately followed by fileName, nothing inserted between. Returns false and
// leaves out empty when the joined path would exceed kMaxPathChars.
bool MakeDataPath(std::string& out, const std::string& dataDir, const std::string& fileName);

}  // namespace halvarn
