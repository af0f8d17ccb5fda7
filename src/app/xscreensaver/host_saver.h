// The saver as a Linux screen-saver host runs it: drawing into the host's window until the
// host stops it or destroys the window.
#pragma once
#include "app/xscreensaver/host_command.h"

namespace halvarn {

// For a command line that IsHostCommandLine accepts. Draws the scene into the host's window
// alone, at its size and on every timer tick, with the settings the options give over the
// stored ones, taking no input and showing nothing of its own; failures go to standard
// error. --help prints the usage and returns 0; a bad option or a window that cannot be
// used returns 1. When the window is destroyed it returns 0; SIGTERM, SIGINT or SIGHUP end the
// process at once by that signal (EndAtOnceOnStopSignals, which main calls first).
// --wallpaper runs RunWallpaper instead.
int RunHostSaver(int argc, char** argv);

}  // namespace halvarn
