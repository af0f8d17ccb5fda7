// One frame: sky, wind, cloud texture, cloud grid, sun cover, glare, present, and the check of each step.
#include "render/frame.h"

#include "base/user_messages.h"
#include "cloud/cloud_field.h"
#include "render/frame_chain.h"
#include "render/running_saver.h"

namespace halvarn {

namespace {
// The whole sky image over the whole back buffer, which it matches in size and format.
bool CopySkyToBackBuffer(Device& device, Surface& skyImage) {
  std::shared_ptr<Surface> backBuffer;
  if (Failed(device.GetRenderTarget(backBuffer))) return false;
  const HRESULT copied = device.CopyRects(&skyImage, nullptr, 0, backBuffer.get(), nullptr);
  backBuffer.reset();
  return Succeeded(copied);
}

// Shades this frame's cloud texture; false when a failed lock or unlock ends the frame.
bool UpdateCloudTexture(Texture& cloudTexture, CCloudField& cloudField, FrameChain& chain) {
  LockedRect level;
  if (Failed(cloudTexture.LockRect(0, level, nullptr, 0))) return false;
  cloudField.UpdateTexture(level.bits, level.pitch);
  const HRESULT unlocked = cloudTexture.UnlockRect(0);
  if (Failed(unlocked)) return false;
  chain.Set(unlocked);
  return true;
}
}  // namespace

bool CheckRender(HRESULT result) {
  if (Succeeded(result)) return true;
  ShowUserMessage("Rendering failed");
  return false;
}

namespace {
// A frame that leaves early, or skips its EndScene after a failure, still closes the scene it
// began: a device refuses BeginScene while a scene is open, so one failure would otherwise
// fail every later frame. The scene is ended without being presented.
class OpenSceneCloser {
 public:
  explicit OpenSceneCloser(Device& device) : device_(device) {}
  ~OpenSceneCloser() {
    if (open_) device_.EndScene();
  }
  HRESULT BeginScene() {
    const HRESULT result = device_.BeginScene();
    open_ = Succeeded(result);
    return result;
  }
  HRESULT EndScene() {
    open_ = false;
    return device_.EndScene();
  }

 private:
  Device& device_;
  bool open_ = false;
};
}  // namespace

bool RenderFrame(RunningSaver& saver) {
  SceneResources& scene = saver.scene;
  Device& device = *scene.device;
  FrameChain chain;
  OpenSceneCloser sceneBracket(device);

  chain.Set(device.TestCooperativeLevel());
  chain.Guarded([&] { return sceneBracket.BeginScene(); });
  if (!chain.Check()) return false;

  if (!CopySkyToBackBuffer(device, *scene.skyImage)) return false;
  StepWind(saver);
  if (!UpdateCloudTexture(*scene.cloudTexture, *saver.cloudField, chain)) return false;

  // The cloud grid, its texture shown unchanged and blended over the sky.
  SetupCamera(device);
  chain.Guarded([&] { return device.SetStreamSource(0, scene.gridVertices.get(), sizeof(GridVertex)); });
  chain.Guarded([&] { return device.SetIndices(scene.gridIndices.get(), 0); });
  chain.GuardedIgnoringResult([&] { device.SetVertexShader(kGridVertexFvf); });
  chain.Set(device.SetTexture(0, scene.cloudTexture.get()));
  chain.Guarded([&] { return device.SetTextureStageState(0, TextureStageState::ColorArg1, kArgTexture); });
  chain.Guarded([&] { return device.SetTextureStageState(0, TextureStageState::ColorOp, kTopModulate); });
  chain.Guarded([&] { return device.SetTextureStageState(0, TextureStageState::AlphaArg1, kArgTexture); });
  chain.Guarded([&] { return device.SetTextureStageState(0, TextureStageState::AlphaOp, kTopModulate); });
  device.SetTextureStageState(0, TextureStageState::MagFilter, kFilterLinear);
  chain.Guarded([&] {
    return device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(scene.gridVertexCount),
                                       0, static_cast<std::uint32_t>(scene.gridIndexCount / 3));
  });
  device.SetTextureStageState(0, TextureStageState::MagFilter, kFilterPoint);

  // The glare over the whole view, as opaque as the sun is clear.
  const std::optional<std::int32_t> glareAlpha = MeasureSunCover(chain, scene, saver.sunCover);
  if (!glareAlpha) return false;
  SetGlareAlpha(chain, *scene.glareQuad, *glareAlpha);
  chain.Guarded([&] { return device.SetTexture(0, scene.glareTexture.get()); });
  chain.Guarded([&] { return device.SetStreamSource(0, scene.glareQuad.get(), sizeof(GlareVertex)); });
  chain.Guarded([&] { return device.SetVertexShader(kGlareVertexFvf); });
  chain.Guarded([&] { return device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2); });
  chain.Guarded([&] { return sceneBracket.EndScene(); });
  chain.Guarded([&] { return device.Present(); });
  return chain.Check();
}

bool PresentLastFrame(SceneResources& scene) {
  Device* device = scene.device.get();
  return device && Succeeded(device->Present());
}

}  // namespace halvarn
