// The graphics system each form draws with, and views of the matching kind.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "render/graphics.h"
#include "render/renderer_choice.h"

namespace halvarn {

using GraphicsSystemWrapper = std::function<std::unique_ptr<GraphicsSystem>(std::unique_ptr<GraphicsSystem>)>;

// Resolves the renderer (ResolveRendererChoice: the command line's choice, HALVARN_RENDERER,
// or a look at the machine), makes the views of its kind, and installs the factory of its
// graphics system: GlGraphicsSystem, or SoftGraphicsSystem on the primary screen's mode.
// wrap, when given, wraps each system made (the host mode's frame-rate figures). Returns
// the device kind chosen, OpenGL or Software.
RendererChoice InstallGraphicsSystem(std::optional<RendererChoice> commandLine = std::nullopt,
                                     GraphicsSystemWrapper wrap = {});

}  // namespace halvarn
