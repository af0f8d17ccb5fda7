// The scene on layer-shell surfaces of our own: the live wallpaper (halvarn --wallpaper) and the full-screen saver where the compositor has the layer shell.
#pragma once
#include <memory>

#include "app/xscreensaver/host_command.h"

namespace halvarn {

class LayerShellClient;
struct RunningSaver;

// Draws the scene with the software device, one frame every options.delayUs, on a layer-shell
// surface on the background layer of every output (or of options.output alone), taking no
// input, with the settings the options give over the stored ones. It draws whether or not
// anything covers it: the compositor decides what is seen. It runs until a stop signal ends
// the process by that signal; 1 with a one-line reason on standard error when there is no
// Wayland display, no layer shell on it, the scene cannot be set up or the connection breaks.
int RunWallpaper(const HostOptions& options);

// The full-screen saver (/s) on a compositor with the layer shell, with saver's settings and
// data directory already in place: the scene with the software device on an overlay-layer
// surface on every output, above panels, with the keyboard exclusively, every 30 ms, until a
// key, the left, middle or right button, the pointer moving (after its first motion) or the
// keyboard leaving for another client ends it (0). Failures go to standard error (1): a
// message box would lie under the saver's own surfaces.
int RunSaverOnLayerShell(std::unique_ptr<LayerShellClient> client, RunningSaver& saver);

}  // namespace halvarn
