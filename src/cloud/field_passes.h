// The passes the cloud generator runs over 16-bit density grids: noise, smoothing, upsampling,
// normalising.
#pragma once
#include <cstdint>

#include "cloud/shared_random.h"

namespace halvarn {

// A grid is w x h cells in row-major order with row length w (cell (x, y) at y * w + x).
// The grid functions need w >= 2 and h >= 2; the generator calls them with 8 and more.

// Smooths the grid in place: each cell becomes the mean of itself and its right, lower and
// lower-right neighbours, reading along the flat cell order, and the last row and cell wrap to
// row 0 so that the grid tiles.
void SmoothField(std::int16_t* grid, std::int32_t w, std::int32_t h);

// Adds a noise term of 0..amplitude (one draw of random per cell, rows from the top, cells
// from the left; 16-bit wrapping addition), then smooths.
void PerturbAndSmooth(std::int16_t* grid, std::int32_t w, std::int32_t h, std::int32_t amplitude,
                      RandomSequence& random);

// Writes the 2w x 2h doubling of the w x h source into dst (row length 2w), wrapping at the
// right and bottom edges.
void UpsampleField(const std::int16_t* src, std::int16_t* dst, std::int32_t w, std::int32_t h);

// Stretches cellCount cells to 0..255 by the largest and smallest value the scan finds (see the
// definition for the one-pass rule and its exceptions).
void NormalizeField(std::int16_t* field, std::int32_t cellCount);

}  // namespace halvarn
