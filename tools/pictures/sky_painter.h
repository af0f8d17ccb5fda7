// Painting the daytime sky picture behind the cloud layer.
#pragma once
#include <cstdint>
#include <vector>

namespace halvarn {

// width x height pixels, 3 bytes each (R, G, B), rows top to bottom: deep blue overhead
// paling into haze toward the horizon at the bottom, the sun's disc with its aureole at
// (kSunX, kSunY). The same bytes on every run.
std::vector<std::uint8_t> PaintSky(std::uint32_t width, std::uint32_t height);

}  // namespace halvarn
