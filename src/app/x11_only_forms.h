// Command lines that name an X11 window, ended with a reason on a platform without X11 windows.
#pragma once
#include "app/command_line.h"

namespace halvarn {

// With Qt started: a preview's host (/p ID) and the setup dialog's owner (/c:ID) are X11
// window ids, which name nothing on Wayland or any platform but xcb. Such a command ends
// the process with status 1 and a one-line reason on standard error; any other returns.
void EndIfX11WindowUnreachable(const SaverCommand& command);

}  // namespace halvarn
