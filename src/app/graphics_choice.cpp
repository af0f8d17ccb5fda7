// Installing the chosen graphics system and view kind.
#include "app/graphics_choice.h"

#include "render/gl/gl_graphics_system.h"
#include "render/renderer_detection.h"
#include "render/soft/soft_graphics_system.h"
#include "view/view_renderer.h"

namespace halvarn {

RendererChoice InstallGraphicsSystem(std::optional<RendererChoice> commandLine, GraphicsSystemWrapper wrap) {
  const RendererChoice renderer = ResolveRendererChoice(commandLine);
  SetViewRenderer(renderer);
  SetGraphicsSystemFactory([renderer, wrap = std::move(wrap)]() -> std::unique_ptr<GraphicsSystem> {
    std::unique_ptr<GraphicsSystem> system;
    if (renderer == RendererChoice::Software) {
      // Without a screen the mode stays unknown, which the scene refuses as it refuses the
      // OpenGL system's failure to report one.
      DisplayMode primary;
      PrimaryScreenDisplayMode(primary);
      system = std::make_unique<SoftGraphicsSystem>(primary);
    } else {
      system = std::make_unique<GlGraphicsSystem>();
    }
    return wrap ? wrap(std::move(system)) : std::move(system);
  });
  return renderer;
}

}  // namespace halvarn
