// The live wallpaper (halvarn --wallpaper): the scene on the background layer of the Wayland outputs.
#pragma once
#include "app/xscreensaver/host_command.h"

namespace halvarn {

// Draws the scene with the software device, one frame every options.delayUs, on a layer-shell
// surface on the background layer of every output (or of options.output alone), taking no
// input, with the settings the options give over the stored ones. It draws whether or not
// anything covers it: the compositor decides what is seen. It runs until a stop signal ends
// the process by that signal; 1 with a one-line reason on standard error when there is no
// Wayland display, no layer shell on it, the scene cannot be set up or the connection breaks.
int RunWallpaper(const HostOptions& options);

}  // namespace halvarn
