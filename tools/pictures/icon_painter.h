// Halvarn's icon, a sun behind a cloud in a rounded square of sky: as RGBA pixels and as SVG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace halvarn {

// size x size pixels, 4 bytes each (R, G, B, A, alpha not premultiplied), rows top to bottom.
std::vector<std::uint8_t> PaintIcon(std::uint32_t size);

// The same drawing as a scalable SVG document.
std::string IconSvg();

}  // namespace halvarn
