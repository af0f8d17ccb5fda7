// The cloud grid's geometry: square cells of 5 world units in the plane y = 3, four vertices each.
#pragma once
#include <cstdint>

#include "render/scene_resources.h"

namespace halvarn {

// Positions of every cell, rows (z) outer and columns (x) inner, shifted by the wind
// offsets in cells. Texture coordinates are left alone.
void WriteGridPositions(GridVertex* vertices, std::int32_t halfWidth, std::int32_t halfDepth, float offsetX,
                        float offsetZ);

// Texture coordinates of every cell: the whole texture once, u and v falling from 1 at the
// cell's low edges to 0 at its high edges.
void WriteGridTexCoords(GridVertex* vertices, std::int32_t halfWidth, std::int32_t halfDepth);

// Two triangles per cell, the cells taken column-major (the transpose of their storage).
void WriteGridIndices(std::uint16_t* indices, std::int32_t halfWidth, std::int32_t halfDepth);

}  // namespace halvarn
