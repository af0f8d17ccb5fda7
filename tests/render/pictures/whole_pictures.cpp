// Gathering scaled rows into pictures and storing whole pictures dithered.
#include "whole_pictures.h"

#include <algorithm>
#include <functional>

namespace halvarn {

namespace {
// Runs scale with a sink that appends each emitted row of width * 4 floats to the end of the
// pixels. The row index handed to the sink is ignored, so rows land in the order they are emitted.
// The result reaches width * height * 4 floats only if every target row is emitted exactly once,
// top to bottom.
PicturePremul Gather(std::uint32_t width, std::uint32_t height, const std::function<void(const ScaledRowSink&)>& scale) {
  PicturePremul target{width, height, {}};
  target.pixels.reserve(std::size_t{width} * height * 4);
  scale([&](std::uint32_t, const float* row) { target.pixels.insert(target.pixels.end(), row, row + std::size_t{width} * 4); });
  return target;
}
}  // namespace

// The block holds exactly rgba.size() bytes, and the bytes are copied in as given.
PictureRgba8 PictureOf(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
  PictureRgba8 picture{width, height, AllocatePixelBlock(rgba.size())};
  std::copy(rgba.begin(), rgba.end(), picture.pixels.get());
  return picture;
}

std::vector<std::uint8_t> PixelsOf(const PictureRgba8& picture) {
  return {picture.Bytes().begin(), picture.Bytes().end()};
}

PicturePremul ScalePicture(const PictureRgba8& source, std::uint32_t width, std::uint32_t height) {
  return Gather(width, height, [&](const ScaledRowSink& emit) { ScalePictureRows(source, width, height, emit); });
}

// Every source row, width * 4 floats apart, is pushed top to bottom. The scaler calls emit
// whenever a target row is ready.
PicturePremul ScalePicture(const PicturePremul& source, std::uint32_t width, std::uint32_t height) {
  return Gather(width, height, [&](const ScaledRowSink& emit) {
    RowStreamScaler scaler(source.width, source.height, width, height, emit);
    for (std::uint32_t y = 0; y < source.height; ++y) scaler.Push(source.pixels.data() + std::size_t{y} * source.width * 4);
  });
}

// RowFits is checked once, before any row is written, so a false return leaves bits untouched. Row
// y is written at y * pitch bytes from bits, and y is passed along with its row.
bool StoreDithered(const PicturePremul& picture, PixelFormat format, std::uint8_t* bits, std::int32_t pitch) {
  if (!RowFits(format, picture.width, pitch)) return false;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    StoreDitheredRow(picture.pixels.data() + std::size_t{y} * picture.width * 4, picture.width, y, format,
                     bits + std::size_t{y} * std::size_t(pitch));
  }
  return true;
}

}  // namespace halvarn
