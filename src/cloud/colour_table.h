// The density-to-colour table that turns a field value into a texel's opacity and grey.
#pragma once
#include <array>
#include <cstdint>

namespace halvarn {

// 256 ARGB greys indexed by field value 0..255.
using ColourTable = std::array<std::uint32_t, 256>;

// Values below threshold are clear (0); from the threshold up the alpha rises by 13 per unit
// with grey 170 (0xAA) until opaque, after which the grey darkens by 2/3 per 10 units beyond.
void BuildColorTable(double threshold, ColourTable& table);

}  // namespace halvarn
