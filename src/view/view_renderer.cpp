// The process's view window kind.
#include "view/view_renderer.h"

namespace halvarn {

namespace {
RendererChoice viewRenderer = RendererChoice::OpenGL;
}  // namespace

void SetViewRenderer(RendererChoice renderer) { viewRenderer = renderer; }

bool ViewsShowSoftwareFrames() { return viewRenderer == RendererChoice::Software; }

}  // namespace halvarn
