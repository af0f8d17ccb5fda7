// The software device presenting into a raster window of this process: what the window shows is
// the device's frame byte for byte, whether the device wrote it into the window's buffer itself
// or the window copied it; and a buffer faulted in ahead takes no faults from the frame's writes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <sys/resource.h>

#include <cstring>
#include <vector>

#include "render/soft/soft_graphics_system.h"
#include "view/view_target.h"

namespace halvarn {
namespace {

constexpr Size kView{96, 56};  // bands of 16 rows: three whole ones and a part

// The back buffer read back, as B, G, R bytes per pixel.
std::vector<std::uint32_t> BackBuffer(Device& device) {
  std::shared_ptr<Surface> target, copy;
  EXPECT_EQ(device.GetRenderTarget(target), S_OK);
  EXPECT_EQ(device.CreateImageSurface(kView.width, kView.height, PixelFormat::X8R8G8B8, copy), S_OK);
  EXPECT_EQ(device.CopyRects(target.get(), nullptr, 0, copy.get(), nullptr), S_OK);
  LockedRect locked;
  EXPECT_EQ(copy->LockRect(locked, nullptr, kLockReadOnly), S_OK);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kView.width * kView.height));
  for (int y = 0; y < kView.height; ++y) {
    std::memcpy(&pixels[static_cast<std::size_t>(y * kView.width)], locked.bits + y * locked.pitch, 4u * kView.width);
  }
  copy->UnlockRect();
  for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
  return pixels;
}

std::vector<std::uint32_t> Shown(QWindow& window) {
  const QImage image = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) pixels.push_back(row[x] & 0xFFFFFFu);
  }
  return pixels;
}

// The window system shows a flushed frame a moment later.
bool ShowsSoon(QWindow& window, const std::vector<std::uint32_t>& frame) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 5000) {
    if (Shown(window) == frame) return true;
    QTest::qWait(20);
  }
  return false;
}

// A picture in which every pixel differs from its neighbours, copied into the back buffer's
// rows [top, bottom).
void CopyPattern(Device& device, std::uint32_t seed, std::int32_t top = 0, std::int32_t bottom = kView.height) {
  std::shared_ptr<Surface> target, image;
  ASSERT_EQ(device.GetRenderTarget(target), S_OK);
  ASSERT_EQ(device.CreateImageSurface(kView.width, kView.height, PixelFormat::X8R8G8B8, image), S_OK);
  LockedRect locked;
  ASSERT_EQ(image->LockRect(locked, nullptr, 0), S_OK);
  for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(kView.height); ++y) {
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(kView.width); ++x) {
      const std::uint32_t pixel = (x * 2 + seed) | (y * 4) << 8 | ((x ^ y) * 3 + seed) << 16;
      std::memcpy(locked.bits + y * locked.pitch + 4 * x, &pixel, 4);
    }
  }
  image->UnlockRect();
  const Rect rows{0, top, kView.width, bottom};
  ASSERT_EQ(device.CopyRects(image.get(), &rows, 1, target.get(), nullptr), S_OK);
}

TEST(SoftViewTarget, ShowsTheDevicesFrameByteForByte) {
  int argc = 1;
  char name[] = "soft_view_target_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  QWindow window;
  window.setSurfaceType(QSurface::RasterSurface);
  window.setFlags(Qt::FramelessWindowHint);
  window.resize(kView.width, kView.height);
  SoftViewTarget target(window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  if (window.devicePixelRatio() != 1.0) GTEST_SKIP() << "a scaled screen";

  SoftGraphicsSystem system(DisplayMode{1920, 1080, 60, PixelFormat::X8R8G8B8}, SoftGraphicsOptions{{}, 2});
  std::shared_ptr<Device> device;
  ASSERT_EQ(system.CreateDevice(0, &target, PresentParameters{}, device), S_OK);

  // The first band runs early for a read-back, and nothing later writes it: it goes to the
  // window all the same.
  ASSERT_EQ(device->BeginScene(), S_OK);
  CopyPattern(*device, 0);
  std::shared_ptr<Surface> backBuffer, corner;
  ASSERT_EQ(device->GetRenderTarget(backBuffer), S_OK);
  ASSERT_EQ(device->CreateImageSurface(8, 8, PixelFormat::X8R8G8B8, corner), S_OK);
  const Rect topLeft{0, 0, 8, 8};
  ASSERT_EQ(device->CopyRects(backBuffer.get(), &topLeft, 1, corner.get(), nullptr), S_OK);
  CopyPattern(*device, 77, 24, kView.height);
  ASSERT_EQ(device->EndScene(), S_OK);
  ASSERT_EQ(device->Present(), S_OK);
  EXPECT_TRUE(ShowsSoon(window, BackBuffer(*device)));

  // A frame read back whole before it is presented: nothing is left to run, and every band is
  // still shown.
  CopyPattern(*device, 5);
  const std::vector<std::uint32_t> frame = BackBuffer(*device);
  ASSERT_EQ(device->Present(), S_OK);
  EXPECT_TRUE(ShowsSoon(window, frame));
}

long MinorFaultsOfThisThread() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

TEST(SoftViewTarget, APrefaultedBufferTakesNoFaultsFromTheFirstFrame) {
  int argc = 1;
  char name[] = "soft_view_target_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  constexpr Size kLarge{640, 480};  // 300 pages of 4 KiB
  // The first frame's writes into the window's buffer, with or without the prefault as the
  // window is shown: the faults those writes took, and whether the window shows them.
  const auto firstFrameFaults = [&](bool prefault, std::uint8_t shade) {
    QWindow window;
    window.setSurfaceType(QSurface::RasterSurface);
    window.setFlags(Qt::FramelessWindowHint);
    window.resize(kLarge.width, kLarge.height);
    SoftViewTarget target(window);
    window.show();
    if (prefault) PrefaultViewBuffer(target);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    const WritableFrame buffer = target.BeginFrame(kLarge);
    EXPECT_NE(buffer.bits, nullptr);
    if (!buffer.bits) return -1L;
    const long before = MinorFaultsOfThisThread();
    for (int y = 0; y < kLarge.height; ++y) std::memset(buffer.bits + y * buffer.pitch, shade, 4u * kLarge.width);
    const long faults = MinorFaultsOfThisThread() - before;
    target.ShowWrittenFrame({buffer.bits, buffer.pitch, kLarge});
    const std::uint32_t pixel = 0x010101u * shade;
    EXPECT_TRUE(ShowsSoon(window, std::vector<std::uint32_t>(kLarge.width * kLarge.height, pixel)));
    return faults;
  };
  if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1.0) GTEST_SKIP() << "a scaled screen";
  EXPECT_GT(firstFrameFaults(false, 0x40), 100) << "the measure sees the faults of a fresh buffer";
  EXPECT_LT(firstFrameFaults(true, 0x80), 10);
}

}  // namespace
}  // namespace halvarn
