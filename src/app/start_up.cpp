// Start-up steps that need no window system.
#include "app/start_up.h"

#include "base/data_dir.h"

namespace halvarn {

SaverCommand RunStartUpSequence(int argc, const char* const* argv, const std::string& executablePath) {
  ResolveDataDir(executablePath);
  return ParseCommandLine(argc, argv);
}

}  // namespace halvarn
