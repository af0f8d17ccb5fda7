// The text forms of the forced renderer choices.
#include "render/renderer_choice.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace halvarn {

std::optional<RendererChoice> RendererChoiceFromText(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "opengl") return RendererChoice::OpenGL;
  if (lower == "software") return RendererChoice::Software;
  return std::nullopt;
}

}  // namespace halvarn
