// The --fps figures: renewed once a window of a second has passed, from the frames and the
// processor time within it.
#include <gtest/gtest.h>

#include "app/xscreensaver/frame_rate_meter.h"

namespace halvarn {
namespace {

TEST(FrameRateMeter, FiguresAreRenewedOncePerSecond) {
  FrameRateMeter meter;
  EXPECT_EQ(meter.Text(), "FPS: \u2026");
  // A frame every 30 ms, each taking 12 ms of processor time: 40% load.
  int renewals = 0;
  for (int frame = 0; frame <= 100; ++frame) {
    if (meter.FramePresented(frame * 0.030, frame * 0.012)) ++renewals;
    if (frame < 34) {
      EXPECT_EQ(meter.FramesPerSecond(), 0.0) << frame;  // no window has passed yet
      EXPECT_EQ(meter.Text(), "FPS: \u2026") << frame;
    }
  }
  EXPECT_EQ(renewals, 2);  // after 34 frames (1.02 s) and after 68 more
  EXPECT_NEAR(meter.FramesPerSecond(), 1 / 0.030, 1e-9);
  EXPECT_NEAR(meter.LoadPercent(), 40.0, 1e-9);
  EXPECT_EQ(meter.Text(), "FPS:  33.3\nLoad: 40.0%");
}

// Frames slower than the window: each is a window of its own. A software renderer's
// threads can give more than one second of processor time per second.
TEST(FrameRateMeter, SlowFramesAndLoadAboveOneCore) {
  FrameRateMeter meter;
  EXPECT_FALSE(meter.FramePresented(10.0, 5.0));  // the first frame only starts the window
  EXPECT_TRUE(meter.FramePresented(12.5, 8.75));
  EXPECT_NEAR(meter.FramesPerSecond(), 0.4, 1e-9);
  EXPECT_NEAR(meter.LoadPercent(), 150.0, 1e-9);
}

}  // namespace
}  // namespace halvarn
