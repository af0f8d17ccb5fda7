// The off-screen renderer's command line: view size, frame count, frames to save, where to write.
#pragma once
#include <QStringList>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace halvarn {

struct RenderOptions {
  std::int32_t width = 1280;
  std::int32_t height = 720;
  std::int32_t frames = 500;
  std::set<std::int32_t> save;  // frame numbers from 1
  std::string outDir = ".";
  std::string csvPath;       // empty: no per-frame table
  std::string settingsPath;  // empty: the user's stored settings
};

struct ParsedRenderOptions {
  std::optional<RenderOptions> options;  // empty: show message and end with exitCode
  std::string message;                   // the usage, after what is wrong if anything is
  int exitCode = 0;                      // 0 for --help, 2 for a bad command line
};

ParsedRenderOptions ParseRenderOptions(const QStringList& arguments);

}  // namespace halvarn
