// Which graphics device the process draws with: the forced choice, or a cheap look at the machine without an OpenGL context.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>

#include "render/renderer_choice.h"

namespace halvarn {

// Reads one environment variable; null when it is unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// Resolves to RendererChoice::OpenGL or RendererChoice::Software, never Automatic.
//
// A choice given on the command line wins; then HALVARN_RENDERER ("opengl" or "software",
// any case; any other value is passed over). Otherwise OpenGL would be software, and so the
// software device runs, when Mesa is told to draw in software (LIBGL_ALWAYS_SOFTWARE true,
// GALLIUM_DRIVER llvmpipe, softpipe or swr), or when no render node under root/dev/dri is
// served by a driver that draws: vgem and vkms never do, virtio_gpu only with its 3D
// (virgl) feature. An unknown driver counts as one that draws. root is "/" in the product.
RendererChoice ResolveRendererChoice(std::optional<RendererChoice> commandLine, const EnvironmentReader& environment,
                                     const std::filesystem::path& root);

// The same for this process: the real environment and file system.
RendererChoice ResolveRendererChoice(std::optional<RendererChoice> commandLine);

}  // namespace halvarn
