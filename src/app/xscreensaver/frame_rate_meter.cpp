// Averaging frame times and processor time into the --fps figures.
#include "app/xscreensaver/frame_rate_meter.h"

#include <cstdio>

namespace halvarn {

bool FrameRateMeter::FramePresented(double wallSeconds, double processorSeconds) {
  if (!started_) {
    started_ = true;
  } else {
    ++framesInWindow_;
    const double elapsed = wallSeconds - windowWall_;
    if (elapsed < kWindowSeconds) return false;
    framesPerSecond_ = framesInWindow_ / elapsed;
    loadPercent_ = 100.0 * (processorSeconds - windowProcessor_) / elapsed;
  }
  windowWall_ = wallSeconds;
  windowProcessor_ = processorSeconds;
  framesInWindow_ = 0;
  return framesPerSecond_ > 0;
}

std::string FrameRateMeter::Text() const {
  if (framesPerSecond_ == 0) return "FPS: \u2026";  // every window measured holds a frame
  char text[64];
  std::snprintf(text, sizeof text, "FPS:  %.1f\nLoad: %.1f%%", framesPerSecond_, loadPercent_);
  return text;
}

}  // namespace halvarn
