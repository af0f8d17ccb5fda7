// Separable tent-filter resampling: a vertical pass into one row, then a horizontal pass.
#include "render/pictures/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace halvarn {

namespace {

FilterTaps MakeTaps(std::uint32_t sourceSize, std::uint32_t targetSize) {
  const double scale = double(sourceSize) / double(targetSize);
  const double radius = std::max(1.0, scale);  // the tent's half width in source pixels
  // Each target pixel's own taps first, then laid out at the widest one's count.
  std::vector<std::uint32_t> firsts(targetSize);
  std::vector<std::vector<float>> own(targetSize);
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
    firsts[i] = static_cast<std::uint32_t>(first);
    own[i].assign(static_cast<std::size_t>(last - first + 1), 0.0f);
    for (std::int64_t s = low; s <= high; ++s) {
      own[i][static_cast<std::size_t>(std::clamp(s, first, last) - first)] += float(weightOf(s) / sum);
    }
  }
  FilterTaps taps;
  for (const std::vector<float>& weights : own) taps.taps = std::max(taps.taps, std::uint32_t(weights.size()));
  taps.first.resize(targetSize);
  taps.weights.assign(std::size_t{targetSize} * taps.taps, 0.0f);
  for (std::uint32_t i = 0; i < targetSize; ++i) {
    // Near the far edge the run starts early, the taps before the pixel's own weighing 0.
    const std::uint32_t first = std::min(firsts[i], sourceSize - taps.taps);
    taps.first[i] = first;
    std::copy(own[i].begin(), own[i].end(), taps.weights.begin() + std::ptrdiff_t(std::size_t{i} * taps.taps + (firsts[i] - first)));
  }
  return taps;
}

// taps with laneWeights filled in, for a horizontal pass.
FilterTaps WithLaneWeights(FilterTaps taps) {
  const std::size_t pairs = (taps.first.size() + 1) / 2;
  taps.laneWeights.assign(pairs * taps.taps * 8, 0.0f);
  for (std::size_t x = 0; x < taps.first.size(); ++x) {
    for (std::size_t k = 0; k < taps.taps; ++k) {
      float* lanes = taps.laneWeights.data() + ((x / 2 * taps.taps + k) * 2 + x % 2) * 4;
      std::fill(lanes, lanes + 4, taps.weights[x * taps.taps + k]);
    }
  }
  return taps;
}

// The source rows target row y gathers, weight x each row(s) (s counted from the first),
// into gathered; taps of weight 0 add nothing and are skipped.
template <typename WeighRow>
void GatherRows(const FilterTaps& rows, std::uint32_t y, WeighRow weighRow) {
  const float* weights = rows.weights.data() + std::size_t{y} * rows.taps;
  bool first = true;
  for (std::uint32_t k = 0; k < rows.taps; ++k) {
    if (weights[k] == 0.0f) continue;
    weighRow(rows.first[y] + k, weights[k], first);
    first = false;
  }
}

// Hands the gathered row (of the source's width) on, through the horizontal pass unless the
// width stays. At the source's own width every column gathers its own source column with
// weight 1, which adds nothing to 0 + 1 x value: the gathered row is the scaled one (the
// shipped sky at its own screen size).
void EmitRow(const PictureKernels& kernels, const FilterTaps& columns, const float* gathered,
             std::uint32_t sourceWidth, std::vector<float>& scaled, std::uint32_t y, const ScaledRowSink& emit) {
  const auto width = static_cast<std::uint32_t>(columns.first.size());
  if (width == sourceWidth) {
    emit(y, gathered);
    return;
  }
  kernels.scaleAcross(columns.first.data(), columns.laneWeights.data(), columns.taps, width, gathered,
                      scaled.data());
  emit(y, scaled.data());
}

// The most target rows one source row counts for: those whose taps, which start at most
// taps rows apart, all cover it.
std::size_t GatheringAtOnce(const FilterTaps& rows) {
  std::size_t most = 1;
  for (std::size_t low = 0, high = 0; low < rows.first.size(); ++low) {
    while (high < rows.first.size() && rows.first[high] < rows.first[low] + rows.taps) ++high;
    most = std::max(most, high - low);
  }
  return most;
}

}  // namespace

void ScalePictureRows(const PictureRgba8& source, std::uint32_t width, std::uint32_t height,
                      const ScaledRowSink& emit) {
  const PictureKernels& kernels = PictureKernelsInUse();
  const FilterTaps columns = WithLaneWeights(MakeTaps(source.width, width));
  const FilterTaps rows = MakeTaps(source.height, height);
  std::vector<float> gathered(std::size_t{source.width} * 4);
  std::vector<float> scaled(std::size_t{width} * 4);
  const std::size_t rowBytes = std::size_t{source.width} * 4;
  for (std::uint32_t y = 0; y < height; ++y) {
    GatherRows(rows, y, [&](std::uint32_t sourceY, float weight, bool first) {
      kernels.weighBytes(source.pixels.get() + sourceY * rowBytes, source.width, weight, first, gathered.data());
    });
    EmitRow(kernels, columns, gathered.data(), source.width, scaled, y, emit);
  }
}

RowStreamScaler::RowStreamScaler(std::uint32_t sourceWidth, std::uint32_t sourceHeight, std::uint32_t width,
                                 std::uint32_t height, ScaledRowSink emit)
    : sourceWidth_(sourceWidth),
      columns_(WithLaneWeights(MakeTaps(sourceWidth, width))),
      rows_(MakeTaps(sourceHeight, height)),
      emit_(std::move(emit)),
      slots_(GatheringAtOnce(rows_)),
      gathered_(slots_ * sourceWidth * 4),
      scaled_(std::size_t{width} * 4) {}

RowStreamScaler::~RowStreamScaler() = default;

void RowStreamScaler::Push(const float* row) {
  const std::size_t rowFloats = std::size_t{sourceWidth_} * 4;
  const PictureKernels& kernels = PictureKernelsInUse();
  const std::uint32_t sourceY = pushed_++;
  // The target rows whose taps cover this source row, in the order of their taps, which is
  // the order of the source rows: each sum adds its terms as a whole window of rows would.
  const auto targets = static_cast<std::uint32_t>(rows_.first.size());
  for (std::uint32_t y = next_; y < targets && rows_.first[y] <= sourceY; ++y) {
    const float* weights = rows_.weights.data() + std::size_t{y} * rows_.taps;
    const std::uint32_t k = sourceY - rows_.first[y];
    if (weights[k] == 0.0f) continue;
    const bool first = std::all_of(weights, weights + k, [](float w) { return w == 0.0f; });
    kernels.weighFloats(row, sourceWidth_, weights[k], first, gathered_.data() + (y % slots_) * rowFloats);
  }
  while (next_ < targets && rows_.first[next_] + rows_.taps <= pushed_) {
    EmitRow(kernels, columns_, gathered_.data() + (next_ % slots_) * rowFloats, sourceWidth_, scaled_, next_, emit_);
    ++next_;
  }
}

}  // namespace halvarn
