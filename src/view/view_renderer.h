// Which device the process's views are made for: the kind of window each view is.
#pragma once
#include "render/renderer_choice.h"

namespace halvarn {

// OpenGL (the default) makes OpenGL-surface windows that an OpenGL device presents into;
// Software makes raster windows, with no OpenGL context anywhere, that show the software
// device's frames. Set once at start, before any view is made, with the graphics system
// of the same kind; Automatic counts as OpenGL.
void SetViewRenderer(RendererChoice renderer);
bool ViewsShowSoftwareFrames();

}  // namespace halvarn
