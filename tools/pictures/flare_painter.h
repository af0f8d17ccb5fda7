// Painting the sun glare picture laid over the whole view.
#pragma once
#include <cstdint>
#include <vector>

namespace halvarn {

// width x height pixels, 4 bytes each (R, G, B, A, alpha not premultiplied), rows top to
// bottom: a glow and rays around the sun at (kSunX, kSunY) and faint lens ghosts along the
// line from the sun through the picture's centre, on a transparent background. Alpha
// carries the glare's strength; the colour is warm white, also where alpha is 0, so
// filtering never darkens the glare's edges. The same bytes on every run.
std::vector<std::uint8_t> PaintFlare(std::uint32_t width, std::uint32_t height);

}  // namespace halvarn
