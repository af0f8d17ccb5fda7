// Resampling a whole picture onto a whole target of any size with a linear (tent) filter.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "render/pictures/picture_image.h"
#include "render/pictures/picture_kernels.h"

namespace halvarn {

// Enlarging interpolates bilinearly between the four nearest pixel centres, edges
// repeated. Shrinking widens the tent to the shrink factor so every source pixel counts
// (halving weighs 1, 3, 3, 1 / 8), which keeps thin glare rays from breaking up.
// Each axis scales on its own, so the aspect ratio follows the target. Colours are
// filtered premultiplied by alpha. Sides must be at least 1, the source in ChannelOrder::Rgba.
// Hands each target row to emit, top to bottom, as width x 4 premultiplied floats valid
// only during the call: a whole float picture is never held.
using ScaledRowSink = std::function<void(std::uint32_t y, const float* row)>;
void ScalePictureRows(const PictureRgba8& source, std::uint32_t width, std::uint32_t height,
                      const ScaledRowSink& emit);

// The same filter fed a premultiplied float picture (a mip level above) one row at a time,
// top to bottom: each source row is weighed into the target rows it counts for as it comes,
// and each target row goes to emit once its last source row is in, so neither picture is
// ever held whole, only the few target rows being gathered.
class RowStreamScaler {
 public:
  RowStreamScaler(std::uint32_t sourceWidth, std::uint32_t sourceHeight, std::uint32_t width, std::uint32_t height,
                  ScaledRowSink emit);
  ~RowStreamScaler();
  RowStreamScaler(const RowStreamScaler&) = delete;
  RowStreamScaler& operator=(const RowStreamScaler&) = delete;
  // The next source row: sourceWidth x 4 floats, R, G, B, A premultiplied.
  void Push(const float* row);

 private:
  std::uint32_t sourceWidth_;
  FilterTaps columns_;
  FilterTaps rows_;
  ScaledRowSink emit_;
  std::size_t slots_;           // the most target rows a source row counts for
  std::vector<float> gathered_;  // target row n's sums so far in slot n modulo slots_
  std::vector<float> scaled_;
  std::uint32_t pushed_ = 0;  // source rows in so far
  std::uint32_t next_ = 0;    // the next target row to emit
};

}  // namespace halvarn
