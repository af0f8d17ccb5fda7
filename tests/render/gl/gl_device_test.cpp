// Device creation, frame control and state on real OpenGL, and the failure without OpenGL.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QWindow>

#include "gl_test_support.h"
#include "render/gl/gl_render_window.h"

namespace halvarn::test {
namespace {

// Adapter 0 reports an X8R8G8B8 mode with nonzero width and height; asking for adapter 1 fails.
TEST(GlGraphicsSystem, DisplayModeIsThePrimaryScreen) {
  GlGraphicsSystem system;
  DisplayMode mode;
  ASSERT_EQ(system.GetAdapterDisplayMode(0, mode), S_OK);
  EXPECT_EQ(mode.format, PixelFormat::X8R8G8B8);
  EXPECT_GT(mode.width, 0u);
  EXPECT_GT(mode.height, 0u);
  EXPECT_LT(system.GetAdapterDisplayMode(1, mode), 0);
}

// The back buffer takes the exact client size, 321×123 here, and Present succeeds with no scene
// drawn.
TEST(GlGraphicsSystem, OffScreenDeviceHasTheClientSize) {
  auto device = MakeDevice({321, 123});
  ASSERT_NE(device, nullptr);
  std::shared_ptr<Surface> backBuffer;
  ASSERT_EQ(device->GetRenderTarget(backBuffer), S_OK);
  SurfaceDesc desc;
  ASSERT_EQ(backBuffer->GetDesc(desc), S_OK);
  EXPECT_EQ(desc.format, PixelFormat::X8R8G8B8);
  EXPECT_EQ(desc.width, 321u);
  EXPECT_EQ(desc.height, 123u);
  EXPECT_EQ(device->TestCooperativeLevel(), S_OK);
  EXPECT_EQ(device->Present(), S_OK);
}

// A render window with a fixed 64×64 client size whose GlWindow returns whatever window is
// assigned, null by default. It lets CreateDevice be given no QWindow at all, or a QWindow of a
// chosen kind.
class NullGlWindow final : public GlRenderWindow {
 public:
  Size ClientSize() const override { return {64, 64}; }
  QWindow* GlWindow() const override { return window; }
  QWindow* window = nullptr;
};

// Refused here: adapter 1, no window with default parameters, zero or huge width, full screen, an
// automatic depth stencil, an alpha back buffer format, and windows without a usable OpenGL
// surface. After all of these, device is still null.
TEST(GlGraphicsSystem, RefusesWhatItCannotMake) {
  GlGraphicsSystem system;
  std::shared_ptr<Device> device;
  FixedSizeWindow window({64, 64}), empty({0, 64}), huge({100000, 64});
  PresentParameters windowed;
  PresentParameters fullScreen, withDepth, alphaFormat, sized;
  fullScreen.windowed = false;
  withDepth.enableAutoDepthStencil = true;
  alphaFormat.backBufferFormat = PixelFormat::A8R8G8B8;
  sized.backBufferWidth = 32;
  sized.backBufferHeight = 16;
  EXPECT_LT(system.CreateDevice(1, &window, windowed, device), 0);
  EXPECT_LT(system.CreateDevice(0, nullptr, windowed, device), 0);
  EXPECT_LT(system.CreateDevice(0, &empty, windowed, device), 0);
  EXPECT_LT(system.CreateDevice(0, &huge, windowed, device), 0);
  EXPECT_LT(system.CreateDevice(0, &window, fullScreen, device), 0);
  EXPECT_LT(system.CreateDevice(0, &window, withDepth, device), 0);
  EXPECT_LT(system.CreateDevice(0, &window, alphaFormat, device), 0);
  NullGlWindow noWindow, rasterWindow;
  // A QWindow left at its default surface type, which Qt makes a raster surface.
  QWindow raster;
  rasterWindow.window = &raster;
  EXPECT_LT(system.CreateDevice(0, &noWindow, windowed, device), 0);
  EXPECT_LT(system.CreateDevice(0, &rasterWindow, windowed, device), 0);
  EXPECT_EQ(device, nullptr);

  // Without a window the present parameters give the size.
  ASSERT_EQ(system.CreateDevice(0, nullptr, sized, device), S_OK);
  std::shared_ptr<Surface> backBuffer;
  SurfaceDesc desc;
  ASSERT_EQ(device->GetRenderTarget(backBuffer), S_OK);
  ASSERT_EQ(backBuffer->GetDesc(desc), S_OK);
  // Here 32×16 comes from backBufferWidth and backBufferHeight, since no window gives a size.
  EXPECT_EQ(desc.width, 32u);
  EXPECT_EQ(desc.height, 16u);
}

// EndScene without a scene fails, as do a nested BeginScene, a Present inside a scene and a second
// EndScene. Present succeeds only once the scene has ended.
TEST(GlDevice, ScenesPairUp) {
  auto device = MakeDevice({16, 16});
  EXPECT_LT(device->EndScene(), 0);
  ASSERT_EQ(device->BeginScene(), S_OK);
  EXPECT_LT(device->BeginScene(), 0);
  EXPECT_LT(device->Present(), 0);
  ASSERT_EQ(device->EndScene(), S_OK);
  EXPECT_LT(device->EndScene(), 0);
  EXPECT_EQ(device->Present(), S_OK);
}

// Supported: exactly the states the scene sets. Anything else fails and changes nothing.
TEST(GlDevice, OnlyTheSceneStatesAreAccepted) {
  auto device = MakeDevice({16, 16});
  const struct {
    RenderState state;
    std::uint32_t value;
    bool accepted;
  } renderStates[] = {{RenderState::CullMode, kCullNone, true},        {RenderState::CullMode, 3, false},
                      {RenderState::Lighting, 0, true},                {RenderState::Lighting, 1, false},
                      {RenderState::AlphaBlendEnable, 1, true},        {RenderState::AlphaBlendEnable, 0, true},
                      {RenderState::SrcBlend, kBlendSrcAlpha, true},   {RenderState::SrcBlend, 2, false},
                      {RenderState::DestBlend, kBlendInvSrcAlpha, true}, {RenderState::DestBlend, 1, false},
                      {RenderState::ZEnable, kZBufferOff, true},       {RenderState::ZEnable, 1, false},
                      {static_cast<RenderState>(99), 0, false}};
  // Each row states whether the call should succeed; the failure message gives the state number
  // and value.
  for (const auto& c : renderStates) {
    EXPECT_EQ(Succeeded(device->SetRenderState(c.state, c.value)), c.accepted)
        << static_cast<int>(c.state) << "=" << c.value;
  }
  // Stage 1 is refused even for MagFilter, which stage 0 accepts with kFilterLinear.
  const struct {
    std::uint32_t stage;
    TextureStageState type;
    std::uint32_t value;
    bool accepted;
  } stageStates[] = {{0, TextureStageState::ColorOp, kTopModulate, true},  {0, TextureStageState::ColorOp, 2, false},
                     {0, TextureStageState::AlphaOp, kTopModulate, true},  {0, TextureStageState::AlphaArg1, 0, false},
                     {0, TextureStageState::ColorArg1, kArgTexture, true}, {0, TextureStageState::MagFilter, 3, false},
                     {0, TextureStageState::MagFilter, kFilterLinear, true}, {1, TextureStageState::MagFilter, 1, false}};
  for (const auto& c : stageStates) {
    EXPECT_EQ(Succeeded(device->SetTextureStageState(c.stage, c.type, c.value)), c.accepted)
        << c.stage << ":" << static_cast<int>(c.type) << "=" << c.value;
  }
  // Transform type 3 lies outside World, View and Projection, and texture stage 1 is refused even
  // with a null texture.
  EXPECT_LT(device->SetTransform(static_cast<TransformType>(3), Matrix{}), 0);
  EXPECT_LT(device->SetTexture(1, nullptr), 0);
}

// Runs in a child process on Qt's "minimal" platform, which has no OpenGL.
TEST(WithoutOpenGl, CreateDeviceFails) {
  // In the normal run this test only skips. It does its check when started by the child process
  // below on the minimal platform.
  if (QGuiApplication::platformName() != "minimal") GTEST_SKIP() << "only on the minimal platform";
  GlGraphicsSystem system;
  FixedSizeWindow window({64, 64});
  std::shared_ptr<Device> device;
  // Default present parameters, so the only reason left for failure is the platform.
  EXPECT_LT(system.CreateDevice(0, &window, PresentParameters{}, device), 0);
  EXPECT_EQ(device, nullptr);
}

// Runs this same test binary again with Qt forced onto the minimal platform and filtered to the
// single test above. It then reads that run's result from its exit code and output.
TEST(GlGraphicsSystem, CreateDeviceFailsWithoutOpenGl) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "minimal");
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WithoutOpenGl.CreateDeviceFails"});
  // Waits up to 60000 ms; a child that has not finished by then fails the test.
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  // Without this check, a child where the platform guard skipped would not prove the failure. The
  // SKIPPED check shows the test actually ran in the child.
  EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
}

}  // namespace
}  // namespace halvarn::test
