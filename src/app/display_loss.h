// The display's connection breaking under the running application: one line of ours, status 1, no signal.
#pragma once
#include <signal.h>

#include "base/exit_skips_destructors.h"

namespace halvarn {

// Made once the application object is up, one at a time, and gone before it. Whatever notices
// the connection break first (Qt's xcb or Wayland plugin, or Xlib, through which Qt's OpenGL
// talks to the X server) leads to one line on standard error, "Halvarn: the connection to the
// X display ":0" broke", in place of their own few; they then end the process with exit(1),
// which ExitSkipsDestructors turns into _exit(1).
class DisplayLoss {
 public:
  DisplayLoss();
  ~DisplayLoss();
  DisplayLoss(const DisplayLoss&) = delete;
  DisplayLoss& operator=(const DisplayLoss&) = delete;

 private:
  ExitSkipsDestructors exitSkipsDestructors_;
  struct sigaction previousBrokenPipe_{};
};

}  // namespace halvarn
