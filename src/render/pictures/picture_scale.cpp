// Separable tent-filter resampling: a vertical pass into one row, then a horizontal pass.
#include "render/pictures/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/pictures/pixel_vectors.h"

namespace halvarn {

// The source pixels one target pixel gathers along one axis, with normalised weights.
struct FilterTaps {
  std::uint32_t first = 0;
  std::vector<float> weights;  // for the source pixels first, first + 1, ...
};

namespace {

std::vector<FilterTaps> MakeTaps(std::uint32_t sourceSize, std::uint32_t targetSize) {
  const double scale = double(sourceSize) / double(targetSize);
  const double radius = std::max(1.0, scale);  // the tent's half width in source pixels
  std::vector<FilterTaps> taps(targetSize);
  for (std::uint32_t i = 0; i < targetSize; ++i) {
    const double centre = (i + 0.5) * scale - 0.5;  // in source pixel-centre coordinates
    const auto low = static_cast<std::int64_t>(std::floor(centre - radius)) + 1;
    const auto high = static_cast<std::int64_t>(std::ceil(centre + radius)) - 1;
    auto weightOf = [&](std::int64_t s) { return std::max(0.0, 1.0 - std::abs(double(s) - centre) / radius); };
    double sum = 0.0;
    for (std::int64_t s = low; s <= high; ++s) sum += weightOf(s);
    // Taps outside the picture repeat its edge pixel, so their weight goes to that pixel.
    const std::int64_t first = std::clamp<std::int64_t>(low, 0, sourceSize - 1);
    const std::int64_t last = std::clamp<std::int64_t>(high, 0, sourceSize - 1);
    FilterTaps& t = taps[i];
    t.first = static_cast<std::uint32_t>(first);
    t.weights.assign(static_cast<std::size_t>(last - first + 1), 0.0f);
    for (std::int64_t s = low; s <= high; ++s) {
      t.weights[static_cast<std::size_t>(std::clamp(s, first, last) - first)] += float(weightOf(s) / sum);
    }
  }
  return taps;
}

// Adds weight x the premultiplied source row y to the accumulator row.
void AccumulateRow(const PictureRgba8& source, std::uint32_t y, float weight, std::vector<float>& row) {
  const std::uint8_t* p = source.pixels.get() + std::size_t{y} * source.width * 4;
  const float perAlpha = weight / 255.0f;
  float* r = row.data();
  for (std::uint32_t x = 0; x < source.width; ++x, p += 4, r += 4) {
    const Float4 straight = LoadBytesAsFloat4(p);
    const float a = perAlpha * straight[3];
    StoreFloat4(r, LoadFloat4(r) + Float4{a, a, a, weight} * straight);
  }
}

// Adds weight x a premultiplied source row of count floats to the accumulator row.
void AccumulateRow(const float* p, std::size_t count, float weight, std::vector<float>& row) {
  for (std::size_t i = 0; i < count; ++i) row[i] += weight * p[i];
}

// The horizontal pass: the gathered row (gathered.size() / 4 source columns) to width pixels at out.
void ScaleAcross(const std::vector<FilterTaps>& columns, const std::vector<float>& gathered, std::uint32_t width,
                 float* out) {
  for (std::uint32_t x = 0; x < width; ++x, out += 4) {
    const FilterTaps& horizontal = columns[x];
    const float* in = gathered.data() + std::size_t{horizontal.first} * 4;
    Float4 sum{};
    for (std::size_t k = 0; k < horizontal.weights.size(); ++k, in += 4) {
      sum += horizontal.weights[k] * LoadFloat4(in);
    }
    StoreFloat4(out, sum);
  }
}

// Hands the gathered row on, through the horizontal pass unless the width stays. At the
// source's own width every column gathers its own source column with weight 1, which adds
// nothing to 0 + 1 x value: the gathered row is the scaled one (the shipped sky at its own
// screen size).
void EmitRow(const std::vector<FilterTaps>& columns, const std::vector<float>& gathered, std::uint32_t width,
             std::vector<float>& scaled, std::uint32_t y, const ScaledRowSink& emit) {
  if (width * std::size_t{4} == gathered.size()) {
    emit(y, gathered.data());
    return;
  }
  ScaleAcross(columns, gathered, width, scaled.data());
  emit(y, scaled.data());
}

}  // namespace

void ScalePictureRows(const PictureRgba8& source, std::uint32_t width, std::uint32_t height,
                      const ScaledRowSink& emit) {
  const std::vector<FilterTaps> columns = MakeTaps(source.width, width);
  const std::vector<FilterTaps> rows = MakeTaps(source.height, height);
  std::vector<float> gathered(std::size_t{source.width} * 4);
  std::vector<float> scaled(std::size_t{width} * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::fill(gathered.begin(), gathered.end(), 0.0f);
    const FilterTaps& vertical = rows[y];
    for (std::size_t k = 0; k < vertical.weights.size(); ++k) {
      AccumulateRow(source, vertical.first + std::uint32_t(k), vertical.weights[k], gathered);
    }
    EmitRow(columns, gathered, width, scaled, y, emit);
  }
}

RowStreamScaler::RowStreamScaler(std::uint32_t sourceWidth, std::uint32_t sourceHeight, std::uint32_t width,
                                 std::uint32_t height, ScaledRowSink emit)
    : sourceWidth_(sourceWidth),
      width_(width),
      columns_(MakeTaps(sourceWidth, width)),
      rows_(MakeTaps(sourceHeight, height)),
      emit_(std::move(emit)),
      gathered_(std::size_t{sourceWidth} * 4),
      scaled_(std::size_t{width} * 4) {
  std::size_t window = 1;
  for (const FilterTaps& taps : rows_) window = std::max(window, taps.weights.size());
  window_.resize(window * std::size_t{sourceWidth} * 4);
}

RowStreamScaler::~RowStreamScaler() = default;

void RowStreamScaler::Push(const float* row) {
  const std::size_t rowFloats = std::size_t{sourceWidth_} * 4;
  const std::size_t slots = window_.size() / rowFloats;
  std::copy(row, row + rowFloats, window_.data() + (pushed_ % slots) * rowFloats);
  ++pushed_;
  // Target rows go as soon as their last source row is in; their first one is then still in
  // the window, which holds as many rows as the widest tent gathers.
  while (next_ < rows_.size() && rows_[next_].first + rows_[next_].weights.size() <= pushed_) {
    const FilterTaps& vertical = rows_[next_];
    std::fill(gathered_.begin(), gathered_.end(), 0.0f);
    for (std::size_t k = 0; k < vertical.weights.size(); ++k) {
      const std::size_t slot = (vertical.first + k) % slots;
      AccumulateRow(window_.data() + slot * rowFloats, rowFloats, vertical.weights[k], gathered_);
    }
    EmitRow(columns_, gathered_, width_, scaled_, static_cast<std::uint32_t>(next_), emit_);
    ++next_;
  }
}

}  // namespace halvarn
