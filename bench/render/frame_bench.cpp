// Whole-frame cost, frames started every 30 ms as the view's timer starts them: on the off-screen
// OpenGL device at 1920x1080, the median and the worst frame, each split into the processor's
// part and the graphics layer's part, and the worst processor part against the median one; on
// the software device at 1920x1080 and 3840x2160, the median frame and its processor time, and
// at 1920x1080 with a further view of the same size beside the primary (two screens or outputs).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "app/start_up.h"
#include "base/user_messages.h"
#include "render/fixed_size_window.h"
#include "render/frame.h"
#include "render/gl/gl_graphics_system.h"
#include "render/running_saver.h"
#include "render/scene_resources.h"
#include "render/soft/soft_graphics_system.h"
#include "settings/memory_settings_store.h"
#include "timed_graphics.h"

namespace halvarn {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr double kBudgetMs = 30.0;  // the view's timer period

struct FrameSample {
  double totalMs;
  double graphicsMs;   // inside graphics-layer calls: uploads, draws, read-backs
  // The frame's own thread on the processor outside those calls: wind, cloud texture shading,
  // sun cover sum. Time waited or not scheduled (on a loaded machine) is left out.
  double processorMs;
  bool newField;       // the crossfade completed and a field was generated
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A fresh scene with the texture size of the benchmark's first argument and default settings
// otherwise; a second argument of 0 makes new fields inside the frame, as before they had a
// thread of their own.
void Frames(benchmark::State& state) {
  MemorySettingsStore settings;
  settings.WriteProfileString(kConfigSection, kKeyTextureSize, std::to_string(state.range(0)));
  RunningSaver saver(settings);
  ResolveDataDir(settings, saver.params);
  auto clock = std::make_shared<GraphicsClock>();
  SetGraphicsSystemFactory([clock] { return MakeTimedGraphicsSystem(std::make_unique<GlGraphicsSystem>(), clock); });
  FixedSizeWindow window({1920, 1080});
  if (!InitScene(window, saver)) {
    state.SkipWithError("the scene could not be set up: pictures beside the benchmark, and an X display for OpenGL");
    return;
  }
  saver.cloudField->SetBackgroundGeneration(state.range(1) != 0);
  for (int i = 0; i < 5; ++i) RenderFrame(saver);  // shaders, first uploads

  std::vector<FrameSample> samples;
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(Milliseconds(kBudgetMs));
  auto nextTick = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Paced like the saver, so work handed to another thread has the time it has there; a
    // frame that overran starts the next one at once.
    std::this_thread::sleep_until(nextTick);
    nextTick = std::max(nextTick + period, std::chrono::steady_clock::now());
    const auto graphicsBefore = clock->spent;
    const auto graphicsCpuBefore = clock->threadCpu;
    const auto start = std::chrono::steady_clock::now();
    const auto cpuStart = ThreadCpuTime();
    const bool presented = RenderFrame(saver);
    const Milliseconds total = std::chrono::steady_clock::now() - start;
    const Milliseconds graphics = clock->spent - graphicsBefore;
    const Milliseconds processor = (ThreadCpuTime() - cpuStart) - (clock->threadCpu - graphicsCpuBefore);
    if (!presented) state.SkipWithError("a frame failed");
    samples.push_back({total.count(), graphics.count(), processor.count(), saver.cloudField->fadePos == 0});
  }
  ReleaseScene(saver.scene);
  SetGraphicsSystemFactory(nullptr);
  if (samples.empty()) return;

  // Medians over all frames and over the frames that generated a new field; the worst frame as it came.
  const auto report = [&state](const std::string& name, const std::vector<FrameSample>& frames) {
    if (frames.empty()) return;
    std::vector<double> totals, processor, graphics;
    for (const FrameSample& sample : frames) {
      totals.push_back(sample.totalMs);
      processor.push_back(sample.processorMs);
      graphics.push_back(sample.graphicsMs);
    }
    state.counters[name + "_ms"] = Median(totals);
    state.counters[name + "_cpu_ms"] = Median(processor);
    state.counters[name + "_gfx_ms"] = Median(graphics);
    state.counters[name + "_cpu_budget_pct"] = 100.0 * Median(processor) / kBudgetMs;
  };
  std::vector<FrameSample> newFields;
  std::copy_if(samples.begin(), samples.end(), std::back_inserter(newFields),
               [](const FrameSample& sample) { return sample.newField; });
  report("median", samples);
  report("new_field", newFields);
  report("worst", {*std::max_element(samples.begin(), samples.end(), [](const FrameSample& a, const FrameSample& b) {
    return a.totalMs < b.totalMs;
  })});
  // The processor part of the costliest frame against the median frame's; at most 2 is the aim.
  const double worstProcessor = std::max_element(samples.begin(), samples.end(), [](const FrameSample& a,
                                                                                      const FrameSample& b) {
                                  return a.processorMs < b.processorMs;
                                })->processorMs;
  state.counters["worst_to_median_cpu"] = worstProcessor / state.counters["median_cpu_ms"];
  // The same for the frames that start a new field, the one spike the frame path has by its
  // own work: at small texture sizes the worst frame of all is an ordinary one, made slow by
  // whatever else the machine did.
  if (!newFields.empty()) {
    const double worstNewField = std::max_element(newFields.begin(), newFields.end(), [](const FrameSample& a,
                                                                                        const FrameSample& b) {
                                   return a.processorMs < b.processorMs;
                                 })->processorMs;
    state.counters["worst_new_field_to_median_cpu"] = worstNewField / state.counters["median_cpu_ms"];
  }
}
// Four crossfade cycles of the default change speed (a new field every 86 frames).
BENCHMARK(Frames)->ArgsProduct({{128, 256, 512, 1024}, {1, 0}})->Iterations(344)->UseRealTime()->Unit(benchmark::kMillisecond);

// The software device off screen at the view size of the first two arguments, drawing on the
// third argument's number of threads (0: every core), with the fourth argument's number of
// further views of the same size (each drawing after the primary's frame, as on further
// screens), default settings, frames paced as the view paces them: the median frame's wall
// time and the whole process's processor time per frame (every view's drawing, the drawing
// threads and the field's thread included), against the 30 ms period. (Draws are recorded and
// run at the present, so no draw's own time can be told apart here.)
void SoftDeviceFrames(benchmark::State& state) {
  MemorySettingsStore settings;
  RunningSaver saver(settings);
  ResolveDataDir(settings, saver.params);
  const Size view{static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))};
  const auto threads = static_cast<unsigned>(state.range(2));
  SetGraphicsSystemFactory([view, threads] {
    return std::make_unique<SoftGraphicsSystem>(
        DisplayMode{static_cast<std::uint32_t>(view.width), static_cast<std::uint32_t>(view.height), 60,
                    PixelFormat::X8R8G8B8},
        SoftGraphicsOptions{{}, threads});
  });
  FixedSizeWindow window(view);
  if (!InitScene(window, saver)) {
    state.SkipWithError("the scene could not be set up: pictures beside the benchmark");
    return;
  }
  for (int i = 0; i < 5; ++i) RenderFrame(saver);
  std::vector<SceneResources> furtherViews(static_cast<std::size_t>(state.range(3)));
  for (SceneResources& further : furtherViews) {
    if (!SetUpFurtherView(window, saver, further)) {
      state.SkipWithError("a further view could not be set up");
      return;
    }
  }

  std::vector<double> wall, processor;
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(Milliseconds(kBudgetMs));
  auto nextTick = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::this_thread::sleep_until(nextTick);
    nextTick = std::max(nextTick + period, std::chrono::steady_clock::now());
    const auto start = std::chrono::steady_clock::now();
    const auto cpuStart = ProcessCpuTime();
    if (!RenderFrame(saver)) state.SkipWithError("a frame failed");
    for (SceneResources& further : furtherViews) {
      if (!DrawFurtherView(saver, further)) state.SkipWithError("a further view's frame failed");
    }
    processor.push_back(Milliseconds(ProcessCpuTime() - cpuStart).count());
    wall.push_back(Milliseconds(std::chrono::steady_clock::now() - start).count());
  }
  for (SceneResources& further : furtherViews) ReleaseScene(further);
  ReleaseScene(saver.scene);
  SetGraphicsSystemFactory(nullptr);
  if (wall.empty()) return;
  state.counters["median_ms"] = Median(wall);
  state.counters["median_process_cpu_ms"] = Median(processor);
  state.counters["cpu_budget_pct"] = 100.0 * Median(processor) / kBudgetMs;
}
BENCHMARK(SoftDeviceFrames)
    ->ArgsProduct({{1920}, {1080}, {1, 0}, {0, 1}})
    ->Args({3840, 2160, 1, 0})
    ->Args({3840, 2160, 0, 0})
    ->Iterations(172)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace halvarn

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
