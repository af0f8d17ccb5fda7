// Loading a sky picture onto a screen-sized surface: a large photograph-like JPEG, the largest PNG
// accepted (plain and interlaced, with the memory it takes) and the shipped sky; and preparing
// the shipped glare.
#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memory_graphics.h"
#include "picture_writer.h"
#include "process_memory.h"
#include "render/pictures/picture_decode.h"
#include "render/pictures/picture_image.h"
#include "render/pictures/picture_loader.h"
#include "render/pictures/prepared_picture.h"

namespace halvarn {
namespace {

// A camera-sized photograph: 7680 x 4320 (33 megapixels), quality 90.
constexpr std::uint32_t kPhotoWidth = 7680, kPhotoHeight = 4320;

// Smooth value noise over a grid of cell pixels, 0..1.
class ValueNoise {
 public:
  explicit ValueNoise(std::uint32_t seed) : seed_(seed) {}
  double At(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const auto ix = std::int64_t(fx), iy = std::int64_t(fy);
    const double top = Lerp(Corner(ix, iy), Corner(ix + 1, iy), tx);
    const double bottom = Lerp(Corner(ix, iy + 1), Corner(ix + 1, iy + 1), tx);
    return Lerp(top, bottom, ty);
  }

 private:
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
  double Corner(std::int64_t x, std::int64_t y) const {
    std::uint32_t h = seed_ ^ std::uint32_t(x * 374761393) ^ std::uint32_t(y * 668265263);
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h >> 8) / double(1u << 24);
  }
  std::uint32_t seed_;
};

// A sky over hills: gradients, clouds and terrain in several octaves of noise, plus sensor grain,
// so it compresses about as a photograph does.
std::vector<std::uint8_t> PaintPhoto(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3);
  const ValueNoise large(1), medium(2), fine(3);
  std::uint32_t grain = 99;
  for (std::uint32_t y = 0; y < height; ++y) {
    const double v = double(y) / height;
    for (std::uint32_t x = 0; x < width; ++x) {
      const double u = double(x) / width;
      const double detail =
          0.5 * large.At(u * 6, v * 4) + 0.3 * medium.At(u * 60, v * 40) + 0.2 * fine.At(u * 600, v * 400);
      const bool ground = v > 0.62 + 0.1 * large.At(u * 3, 7.5);
      double r, g, b;
      if (ground) {
        r = 60 + 90 * detail, g = 80 + 100 * detail, b = 30 + 40 * detail;
      } else {
        const double cloud = std::max(0.0, detail - 0.45) * 2.5;
        r = 70 + 120 * v + 150 * cloud, g = 120 + 90 * v + 120 * cloud, b = 210 + 30 * v + 40 * cloud;
      }
      grain = grain * 1664525u + 1013904223u;
      const double noise = double(grain >> 28) - 7.5;
      std::uint8_t* p = rgb.data() + (std::size_t{y} * width + x) * 3;
      p[0] = std::uint8_t(std::clamp(r + noise, 0.0, 255.0));
      p[1] = std::uint8_t(std::clamp(g + noise, 0.0, 255.0));
      p[2] = std::uint8_t(std::clamp(b + noise, 0.0, 255.0));
    }
  }
  return rgb;
}

// The photograph, written once per run into a temporary directory that goes with the process.
class PhotoFile {
 public:
  PhotoFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvarn-picture-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    path_ = (dir_ / "photo.jpg").string();
    if (!WriteFileBytes(path_, EncodeJpeg(PaintPhoto(kPhotoWidth, kPhotoHeight), kPhotoWidth, kPhotoHeight, 90))) {
      path_.clear();
    }
  }
  ~PhotoFile() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

// The largest picture accepted, 8192 x 8192, as a smooth sky gradient (a few hundred KB),
// written row by row (each of the seven passes again when interlaced) to a temporary file.
class LargestPngFile {
 public:
  explicit LargestPngFile(bool interlaced) {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvarn-picture-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    path_ = (dir_ / "sky.png").string();
    if (!Write(interlaced)) path_.clear();
  }
  ~LargestPngFile() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  static constexpr std::uint32_t kSide = 8192;
  static_assert(std::uint64_t{kSide} * kSide == kMaxDecodedPixels);

  bool Write(bool interlaced) const {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(std::size_t{kSide} * 3);  // made before the jump point, which skips destructors
    if (setjmp(png_jmpbuf(png)) != 0) {
      png_destroy_write_struct(&png, &info);
      std::fclose(file);
      return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);  // fastest: the bench measures reading
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
      for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
          row[3 * x] = png_byte(70 + 120 * y / kSide);
          row[3 * x + 1] = png_byte(120 + 90 * y / kSide);
          row[3 * x + 2] = png_byte(200 + 50 * x / kSide);
        }
        png_write_row(png, row.data());
      }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
  }

  std::filesystem::path dir_;
  std::string path_;
};

void Load(benchmark::State& state, const std::string& path) {
  const auto width = std::uint32_t(state.range(0)), height = std::uint32_t(state.range(1));
  test::MemorySurface surface(width, height, PixelFormat::X8R8G8B8);
  for (auto _ : state) {
    if (Failed(LoadPictureIntoSurface(surface, path))) {
      state.SkipWithError(("cannot load " + path).c_str());
      return;
    }
    benchmark::DoNotOptimize(surface.bytes.data());
  }
}

void Photo33Megapixels(benchmark::State& state) {
  static const PhotoFile photo;
  Load(state, photo.Path());
}

// The largest PNG onto a screen: the time, and the resident memory's peak above where it stood
// before (peak_MiB, the last iteration's), which decoding into the picture's rows keeps the
// same whether the file is interlaced or not.
void LargestPng(benchmark::State& state) {
  const bool interlaced = state.range(2) != 0;
  const LargestPngFile file(interlaced);
  const auto width = std::uint32_t(state.range(0)), height = std::uint32_t(state.range(1));
  test::MemorySurface surface(width, height, PixelFormat::X8R8G8B8);
  long peakKib = -1;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = test::StatusKib("VmRSS:");
    state.ResumeTiming();
    if (Failed(LoadPictureIntoSurface(surface, file.Path()))) {
      state.SkipWithError("cannot load the largest PNG");
      return;
    }
    peakKib = test::StatusKib("VmHWM:") - before;
  }
  state.SetLabel(interlaced ? "interlaced" : "plain");
  state.counters["peak_MiB"] = double(peakKib) / 1024;
}

// The generated sky.jpg beside the benchmark, as the saver loads it at start-up.
void ShippedSky(benchmark::State& state) {
  Load(state, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sky.jpg").string());
}

// The shipped flare.png prepared as the saver's glare texture at a screen's size, as at start:
// decoded, filtered to level 0 and dithered, the lower levels left to be made when first read.
void ShippedGlare(benchmark::State& state) {
  const std::string path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "flare.png").string();
  const SurfaceDesc target{PixelFormat::A8R8G8B8, std::uint32_t(state.range(0)), std::uint32_t(state.range(1))};
  for (auto _ : state) {
    PreparedPicture prepared = PrepareTexturePicture(path, target);
    if (Failed(prepared.result)) {
      state.SkipWithError("cannot prepare the shipped glare");
      return;
    }
    benchmark::DoNotOptimize(prepared.levels.data());
  }
}

// The shipped flare.png decoded alone (the file read, inflated, checked and expanded to RGBA
// rows): the decode's share of ShippedGlare.
void ShippedGlareDecode(benchmark::State& state) {
  const std::string path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "flare.png").string();
  for (auto _ : state) {
    PictureRgba8 picture;
    if (Failed(DecodePictureFile(path, picture))) {
      state.SkipWithError("cannot decode the shipped glare");
      return;
    }
    benchmark::DoNotOptimize(picture.pixels.get());
  }
}

BENCHMARK(Photo33Megapixels)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LargestPng)->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShippedSky)->Args({1920, 1080})->Args({320, 240})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShippedGlare)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShippedGlareDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace halvarn

BENCHMARK_MAIN();
