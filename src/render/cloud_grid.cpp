// Writing the cloud grid's vertices and indices.
#include "render/cloud_grid.h"

namespace halvarn {

namespace {
constexpr float kCellSize = 5.0f;  // world units
constexpr float kPlaneY = 3.0f;
// Corners of a cell, in vertex order: cell steps along x and z, texture coordinates.
constexpr float kCornerDx[4] = {0, 1, 1, 0};
constexpr float kCornerDz[4] = {0, 0, 1, 1};
constexpr float kCornerU[4] = {1, 0, 0, 1};
constexpr float kCornerV[4] = {1, 1, 0, 0};
}  // namespace

// For halfWidth 2 and halfDepth 1, rows run r = -1..0 and columns c = -2..1, giving 8 cells and 32
// vertices; with offsetX 0.5, corner 1 of column -2 lies at x = 5 × (0.5 - 2 + 1) = -2.5.
void WriteGridPositions(GridVertex* vertices, std::int32_t halfWidth, std::int32_t halfDepth, float offsetX,
                        float offsetZ) {
  GridVertex* vertex = vertices;
  for (std::int32_t r = -halfDepth; r < halfDepth; ++r) {
    for (std::int32_t c = -halfWidth; c < halfWidth; ++c) {
      for (int corner = 0; corner < 4; ++corner, ++vertex) {
        vertex->x = kCellSize * (offsetX + c + kCornerDx[corner]);
        vertex->y = kPlaneY;
        vertex->z = kCellSize * (offsetZ + r + kCornerDz[corner]);
      }
    }
  }
}

void WriteGridTexCoords(GridVertex* vertices, std::int32_t halfWidth, std::int32_t halfDepth) {
  // (2 × halfWidth) × (2 × halfDepth) cells, the count WriteGridPositions writes, so both walk the
  // same vertices.
  const std::int32_t cells = 4 * halfWidth * halfDepth;
  GridVertex* vertex = vertices;
  for (std::int32_t cell = 0; cell < cells; ++cell) {
    for (int corner = 0; corner < 4; ++corner, ++vertex) {
      vertex->u = kCornerU[corner];
      vertex->v = kCornerV[corner];
    }
  }
}

void WriteGridIndices(std::uint16_t* indices, std::int32_t halfWidth, std::int32_t halfDepth) {
  std::uint16_t* index = indices;
  for (std::int32_t i = 0; i < 2 * halfDepth; ++i) {
    for (std::int32_t j = 0; j < 2 * halfWidth; ++j) {
      // i + 2 × halfDepth × j takes each value from 0 to 4 × halfWidth × halfDepth - 1 once, so
      // each cell is drawn once; 16-bit indices cap the grid at 16384 cells (halfWidth = halfDepth
      // = 64 gives base 65532, last index 65535).
      const auto base = static_cast<std::uint16_t>(4 * (i + 2 * halfDepth * j));
      // Corners 0, 1, 2 and 0, 2, 3 split the cell along its corner 0 to corner 2 diagonal.
      for (const int corner : {0, 1, 2, 0, 2, 3}) *index++ = static_cast<std::uint16_t>(base + corner);
    }
  }
}

}  // namespace halvarn
