// The saver as a Linux screen-saver host runs it: drawing into the host's window until the
// host stops it or destroys the window.
#pragma once
#include "app/xscreensaver/host_command.h"

namespace halvarn {

// For a command line that IsHostCommandLine accepts. Draws the scene into the host's window
// alone, at its size and on every timer tick, taking no input and showing nothing of its
// own; failures go to standard error. Returns the exit status: 0 when stopped by SIGTERM,
// SIGINT or SIGHUP or when the window is destroyed, 1 when there is no usable window.
int RunHostSaver(int& argc, char** argv);

}  // namespace halvarn
