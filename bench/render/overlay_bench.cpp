// Blending a view-sized texture over the back buffer on the processor, as the glare is on llvmpipe.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/view_overlay.h"

namespace halvarn {
namespace {

// Opacity 0 skips the work; 255 and a middling one take the whole path.
void BM_BlendWhiteTintedTexels(benchmark::State& state) {
  const Size size{static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))};
  const auto alpha = static_cast<std::uint8_t>(state.range(2));
  const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  std::vector<std::uint8_t> texels(bytes), pixels(bytes);
  std::uint32_t noise = 1;
  for (std::uint8_t& byte : texels) byte = static_cast<std::uint8_t>((noise = noise * 1664525u + 1013904223u) >> 24);
  for (std::uint8_t& byte : pixels) byte = static_cast<std::uint8_t>((noise = noise * 1664525u + 1013904223u) >> 24);
  for (auto _ : state) {
    // Pixels as read back from the framebuffer, red first, as the saver blends them.
    BlendWhiteTintedTexels(texels.data(), 4 * size.width, alpha, pixels.data(), 4 * size.width, size, true);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * size.width * size.height);
}
BENCHMARK(BM_BlendWhiteTintedTexels)->Args({256, 256, 140})->Args({1920, 1080, 255})->Args({1920, 1080, 140})->Args({3840, 2160, 140})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace halvarn

BENCHMARK_MAIN();
