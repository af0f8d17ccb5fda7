// A device on a real OpenGL window: Present shows the fixed-size back buffer scaled to the
// window's current size, a window of its own size gets every byte unchanged, and a destroyed
// window makes the device lost.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "gl_test_support.h"
#include "render/gl/gl_device.h"
#include "render/gl/gl_render_window.h"

namespace halvarn::test {
namespace {

class TestGlWindow final : public QWindow, public GlRenderWindow {
 public:
  TestGlWindow() {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(GlSurfaceFormat());
    setFlag(Qt::FramelessWindowHint);
  }
  Size ClientSize() const override { return {width(), height()}; }
  QWindow* GlWindow() const override { return const_cast<TestGlWindow*>(this); }
};

// What the window shows at a point, from the screen.
QRgb Shown(QWindow& window, int x, int y) {
  return window.screen()->grabWindow(window.winId()).toImage().pixel(x, y);
}

class WindowDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TestGlWindow>();
    window_->setGeometry(40, 40, 64, 48);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    GlGraphicsSystem system;
    ASSERT_EQ(system.CreateDevice(0, window_.get(), PresentParameters{}, device_), S_OK);
    // Red on the left half, blue on the right.
    auto sky = MakeImage(*device_, 64, 48, [](int x, int) {
      return x < 32 ? Bgrx{0, 0, 255, 0} : Bgrx{255, 0, 0, 0};
    });
    CopyToBackBuffer(*device_, *sky);
  }

  std::unique_ptr<TestGlWindow> window_;
  std::shared_ptr<Device> device_;
};

TEST_F(WindowDeviceTest, PresentScalesTheFixedBackBufferToTheWindow) {
  ASSERT_EQ(device_->Present(), S_OK);
  // The server shows the frame a moment after Present returns; the checks below say what is wrong.
  static_cast<void>(QTest::qWaitFor([&] { return Shown(*window_, 8, 24) == qRgb(255, 0, 0) && Shown(*window_, 56, 24) == qRgb(0, 0, 255); },
                                    5000));
  EXPECT_EQ(Shown(*window_, 8, 24), qRgb(255, 0, 0));
  EXPECT_EQ(Shown(*window_, 56, 24), qRgb(0, 0, 255));

  window_->resize(128, 96);
  QTRY_COMPARE_WITH_TIMEOUT(window_->width(), 128, 5000);
  std::shared_ptr<Surface> backBuffer;
  SurfaceDesc desc;
  ASSERT_EQ(device_->GetRenderTarget(backBuffer), S_OK);
  ASSERT_EQ(backBuffer->GetDesc(desc), S_OK);
  EXPECT_EQ(desc.width, 64u);
  EXPECT_EQ(desc.height, 48u);
  ASSERT_EQ(device_->Present(), S_OK);
  // The probes lie outside what the first frame covered: none matches before this one is shown.
  static_cast<void>(QTest::qWaitFor([&] { return Shown(*window_, 16, 90) == qRgb(255, 0, 0) && Shown(*window_, 112, 4) == qRgb(0, 0, 255); },
                                    5000));
  EXPECT_EQ(Shown(*window_, 16, 90), qRgb(255, 0, 0));
  EXPECT_EQ(Shown(*window_, 112, 4), qRgb(0, 0, 255));
  EXPECT_EQ(Shown(*window_, 60, 48), qRgb(255, 0, 0));
  EXPECT_EQ(Shown(*window_, 68, 48), qRgb(0, 0, 255));
}

TEST_F(WindowDeviceTest, DestroyedWindowLosesTheDevice) {
  EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
  window_.reset();
  EXPECT_EQ(device_->TestCooperativeLevel(), E_DEVICELOST);
  EXPECT_LT(device_->Present(), 0);
  // Drawing into the back buffer and reading it back still work.
  EXPECT_EQ(ReadPixel(*device_, 40, 10), (Bgrx{255, 0, 0, 0}));
}

// A whole screen of pixels unlike their neighbours in every channel, so that a lost row, a
// flipped or shifted picture or swapped channels all show. seed makes each frame different.
Bgrx Scrambled(int x, int y, int seed) {
  const std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                          static_cast<std::uint32_t>(seed) * 83492791u;
  return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h >> 16),
          static_cast<std::uint8_t>(h >> 24)};
}

// How many pixels of the picture differ from the frame drawn (of the picture's size, row by
// row); first describes the first of them.
int WrongPixels(const QImage& shown, const std::vector<Bgrx>& drawn, QString& first) {
  int wrong = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const Bgrx want = drawn[static_cast<std::size_t>(y) * shown.width() + x];
      const QRgb got = shown.pixel(x, y);
      if (qRed(got) == want.r && qGreen(got) == want.g && qBlue(got) == want.b) continue;
      if (wrong++ == 0) first = QString("first at %1,%2: %3").arg(x).arg(y).arg(got, 8, 16);
    }
  }
  return wrong;
}

// A window of the back buffer's size shows each frame whole. Two frames in a row: the second
// must not show any of the first.
TEST(WholeFrameTest, AWindowOfTheBackBuffersSizeShowsEveryPixelOfEachFrame) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  TestGlWindow window;
  window.setGeometry(QRect({0, 0}, screen));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  std::shared_ptr<Device> device;
  PresentParameters parameters;
  parameters.backBufferWidth = static_cast<std::uint32_t>(screen.width());
  parameters.backBufferHeight = static_cast<std::uint32_t>(screen.height());
  ASSERT_EQ(GlGraphicsSystem().CreateDevice(0, &window, parameters, device), S_OK);

  const int width = screen.width(), height = screen.height();
  for (const int seed : {1, 2}) {
    auto frame = MakeImage(*device, width, height, [seed](int x, int y) { return Scrambled(x, y, seed); });
    CopyToBackBuffer(*device, *frame);
    if (seed == 2) {
      // A blended texture over all of it: its pixels must reach the window too.
      std::vector<std::uint8_t> texels(std::size_t{4} * width * height);
      for (std::size_t i = 0; i < texels.size(); i += 4) {
        const Bgrx texel = Scrambled(static_cast<int>(i / 4) % width, static_cast<int>(i / 4) / width, 3);
        texels[i] = texel.b, texels[i + 1] = texel.g, texels[i + 2] = texel.r, texels[i + 3] = texel.x;
      }
      const auto overlay = MakeTexture(*device, width, height, PixelFormat::A8R8G8B8, texels);
      DrawQuad(*device, overlay.get(), {0, 0, width, height}, 0xC0FFFFFFu, kFilterPoint, true);
    }
    const std::vector<Bgrx> drawn = ReadBack(*device, {0, 0, width, height});
    ASSERT_EQ(device->Present(), S_OK);
    // The server shows the frame a moment after Present returns: what counts is that it
    // comes whole, with no pixel of the frame before left over.
    QImage shown;
    QString first;
    int wrong = -1;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          shown = window.screen()->grabWindow(window.winId()).toImage();
          wrong = shown.size() == screen ? WrongPixels(shown, drawn, first) : -1;
          return wrong == 0;
        },
        5000));
    ASSERT_EQ(shown.size(), screen);
    EXPECT_EQ(wrong, 0) << "frame " << seed << ", " << first.toStdString();
  }
}

}  // namespace
}  // namespace halvarn::test
