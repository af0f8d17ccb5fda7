// SaverParams: the live parameter block shared by start-up, windows, dialog and renderer.
#pragma once
#include <cstdint>
#include <string>

namespace halvarn {

// A running saver has one (RunningSaver::params), which every part of it is handed.
struct SaverParams {
  std::int32_t moveSpeed = 50;      // wind speed setting, 0..100 from the dialog
  std::int32_t changeSpeed = 50;    // cloud change speed setting, 0..100
  std::int32_t cloudiness = 0;      // density threshold: 200 low, 150 medium, 80 high, 0 random
  std::int32_t windMode = 0;        // 0 random, 1 SE, 2 S, 3 SW
  std::int32_t frameCounter = 1000; // frames into the current target re-pick cycle
  std::int32_t textureSize = 0;     // cloud texture and field edge, texels
  std::string dataDir;              // at most kMaxPathChars (base/data_dir.h) characters, ends with "/" when derived
  std::int32_t viewWidth = 1200;    // client size at the first paint, pixels
  std::int32_t viewHeight = 800;
  std::int32_t gridHalfWidth = 3;   // cloud grid half extents, cells
  std::int32_t gridHalfDepth = 3;
};

}  // namespace halvarn
