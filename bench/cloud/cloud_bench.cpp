// Benchmarks of cloud field generation and of the texture update beside its plain per-texel form.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/cloud/plain_update_texture.h"
#include "cloud/cloud_field.h"
#include "cloud/texel_packers.h"
#include "render/running_saver.h"
#include "settings/memory_settings_store.h"

namespace halvarn {
namespace {

void GenerateField(benchmark::State& state) {
  MemorySettingsStore settings;
  RunningSaver saver(settings);  // a fresh start
  const auto edge = static_cast<std::int32_t>(state.range(0));
  CCloudField field(edge, PackA8R8G8B8, saver.params, saver.random, saver.shading);
  for (auto _ : state) {
    field.GenerateField(field.toField);
    benchmark::DoNotOptimize(field.toField[0]);
  }
}
BENCHMARK(GenerateField)->Arg(128)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

struct Format {
  TexelPacker packer;
  std::int32_t bytesPerTexel;
};
constexpr Format kFormats[] = {{PackA8R8G8B8, 4}, {PackA8L8, 2}, {PackA4R4G4B4, 2}};

// Frames of the default change speed between re-picks. The crossfade is held back from
// completing so that the figure is the per-texel work; GenerateField is measured above.
template <void (*Update)(CCloudField&, ShadingState&, std::uint8_t*, std::int32_t)>
void UpdateFrames(benchmark::State& state) {
  MemorySettingsStore settings;
  RunningSaver saver(settings);  // a fresh start
  const auto edge = static_cast<std::int32_t>(state.range(0));
  const Format format = kFormats[state.range(1)];
  CCloudField field(edge, format.packer, saver.params, saver.random, saver.shading);
  saver.params.frameCounter = 500;
  const std::int32_t pitch = edge * format.bytesPerTexel;
  std::vector<std::uint8_t> texture(static_cast<std::size_t>(pitch) * edge);
  for (int frame = 0; frame < 200; ++frame) Update(field, saver.shading, texture.data(), pitch);  // light settles
  for (auto _ : state) {
    field.fadePos = 128;
    Update(field, saver.shading, texture.data(), pitch);
    benchmark::ClobberMemory();
  }
  state.counters["per_texel"] = benchmark::Counter(static_cast<double>(edge) * edge,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void RealUpdate(CCloudField& field, ShadingState&, std::uint8_t* bits, std::int32_t pitch) {
  field.UpdateTexture(bits, pitch);
}

void UpdateArgs(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"edge", "format"})->Unit(benchmark::kMicrosecond);
  for (std::int64_t edge : {128, 256, 512, 1024}) {
    for (std::int64_t format = 0; format < 3; ++format) bench->Args({edge, format});
  }
}
BENCHMARK(UpdateFrames<RealUpdate>)->Name("UpdateTexture")->Apply(UpdateArgs);
BENCHMARK(UpdateFrames<PlainUpdateTexture>)->Name("PlainUpdateTexture")->Apply(UpdateArgs);

}  // namespace
}  // namespace halvarn

BENCHMARK_MAIN();
