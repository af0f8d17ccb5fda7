// Which implementation of the graphics layer draws: the user's choice, and its text form.
#pragma once
#include <optional>
#include <string_view>

namespace halvarn {

enum class RendererChoice {
  Automatic,  // OpenGL on a hardware driver, the software device where OpenGL would be software
  OpenGL,
  Software,
};

// "opengl" or "software" (any case); none for anything else, "automatic" included: only the
// two forced choices have a text form.
std::optional<RendererChoice> RendererChoiceFromText(std::string_view text);

}  // namespace halvarn
