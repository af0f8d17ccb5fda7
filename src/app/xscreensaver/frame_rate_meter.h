// The figures of the --fps overlay: frames per second and the processor load, renewed once a
// second from the clocks read at every presented frame.
#pragma once
#include <string>

namespace halvarn {

class FrameRateMeter {
 public:
  // The figures are averages over windows of at least this length, in seconds.
  static constexpr double kWindowSeconds = 1.0;

  // A frame was presented at these readings, in seconds: a steady wall clock and the
  // processor time of the whole process (all of its threads, so a software OpenGL that
  // draws on several cores can load more than 100%). True when the figures were renewed.
  bool FramePresented(double wallSeconds, double processorSeconds);

  double FramesPerSecond() const { return framesPerSecond_; }
  double LoadPercent() const { return loadPercent_; }

  // Two lines, "FPS:  27.8" and "Load: 16.5%"; until the first window has passed, the one
  // line "FPS: …" (UTF-8).
  std::string Text() const;

 private:
  bool started_ = false;
  double windowWall_ = 0, windowProcessor_ = 0;
  int framesInWindow_ = 0;
  double framesPerSecond_ = 0, loadPercent_ = 0;
};

}  // namespace halvarn
