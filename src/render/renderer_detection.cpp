// The renderer choice resolved from the command line, the environment and the kernel's render nodes.
#include "render/renderer_detection.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace halvarn {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Mesa's own reading of a boolean variable.
bool IsTrue(const char* value) {
  if (!value) return false;
  const std::string lower = Lower(value);
  return lower == "1" || lower == "true" || lower == "y" || lower == "yes";
}

bool MesaToldToDrawInSoftware(const EnvironmentReader& environment) {
  if (IsTrue(environment("LIBGL_ALWAYS_SOFTWARE"))) return true;
  const char* gallium = environment("GALLIUM_DRIVER");
  if (!gallium) return false;
  const std::string driver = Lower(gallium);
  return driver == "llvmpipe" || driver == "softpipe" || driver == "swr";
}

// virtio's feature file holds one '0' or '1' per feature bit, bit 0 first; bit 0 of a GPU
// device is its 3D (virgl) feature.
bool VirtioGpuHas3d(const std::filesystem::path& device) {
  std::ifstream features(device / "features");
  char virgl = '0';
  return features.get(virgl) && virgl == '1';
}

bool NodeDriverDraws(const std::filesystem::path& root, const std::string& node) {
  const std::filesystem::path device = root / "sys/class/drm" / node / "device";
  std::error_code error;
  const std::filesystem::path driver = std::filesystem::read_symlink(device / "driver", error);
  // Without a name it cannot be told apart from a graphics processor's, which it may well be.
  if (error) return true;
  const std::string name = driver.filename().string();
  if (name == "vgem" || name == "vkms") return false;
  if (name == "virtio_gpu" || name == "virtio-gpu") return VirtioGpuHas3d(device);
  return true;
}

bool SomeRenderNodeDraws(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::directory_iterator nodes(root / "dev/dri", error);
  if (error) return false;
  for (const std::filesystem::directory_entry& entry : nodes) {
    const std::string node = entry.path().filename().string();
    if (node.starts_with("renderD") && NodeDriverDraws(root, node)) return true;
  }
  return false;
}

}  // namespace

RendererChoice ResolveRendererChoice(std::optional<RendererChoice> commandLine, const EnvironmentReader& environment,
                                     const std::filesystem::path& root) {
  if (commandLine && *commandLine != RendererChoice::Automatic) return *commandLine;
  if (const char* forced = environment("HALVARN_RENDERER")) {
    if (const std::optional<RendererChoice> choice = RendererChoiceFromText(forced)) return *choice;
  }
  if (MesaToldToDrawInSoftware(environment) || !SomeRenderNodeDraws(root)) return RendererChoice::Software;
  return RendererChoice::OpenGL;
}

RendererChoice ResolveRendererChoice(std::optional<RendererChoice> commandLine) {
  return ResolveRendererChoice(commandLine, [](const char* name) { return std::getenv(name); }, "/");
}

}  // namespace halvarn
