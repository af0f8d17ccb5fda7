// Resampling a whole picture onto a whole target of any size with a linear (tent) filter.
#pragma once
#include <cstdint>
#include <functional>

#include "render/pictures/picture_image.h"

namespace halvarn {

// Enlarging interpolates bilinearly between the four nearest pixel centres, edges
// repeated. Shrinking widens the tent to the shrink factor so every source pixel counts
// (halving weighs 1, 3, 3, 1 / 8), which keeps thin glare rays from breaking up.
// Each axis scales on its own, so the aspect ratio follows the target. Colours are
// filtered premultiplied by alpha. Sides must be at least 1.
// Hands each target row to emit, top to bottom, as width x 4 premultiplied floats valid
// only during the call: a whole float picture is never held.
using ScaledRowSink = std::function<void(std::uint32_t y, const float* row)>;
void ScalePictureRows(const PictureRgba8& source, std::uint32_t width, std::uint32_t height,
                      const ScaledRowSink& emit);

// The same, gathered into a picture (for mip chains, which filter each level from the last).
PicturePremul ScalePicture(const PictureRgba8& source, std::uint32_t width, std::uint32_t height);
PicturePremul ScalePicture(const PicturePremul& source, std::uint32_t width, std::uint32_t height);

}  // namespace halvarn
