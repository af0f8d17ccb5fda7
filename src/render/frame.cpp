// One frame: sky, wind, cloud texture, cloud grid, sun cover, glare, present, and the check of each step; on a further view the same state drawn again.
#include "render/frame.h"

#include <cstring>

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

// The primary view's shaded cloud texels into a further view's cloud texture, made in the same
// size and format; a read-only lock of the source, so nothing of the primary's is sent again.
bool CopyCloudTexels(Texture& primary, Texture& further, FrameChain& chain) {
  SurfaceDesc desc;
  SurfaceDesc furtherDesc;
  if (Failed(primary.GetLevelDesc(0, desc)) || Failed(further.GetLevelDesc(0, furtherDesc))) return false;
  // A primary set up again since (another texture size in the settings) is no source for it.
  if (desc.width != furtherDesc.width || desc.height != furtherDesc.height || desc.format != furtherDesc.format) {
    return false;
  }
  LockedRect source;
  if (Failed(primary.LockRect(0, source, nullptr, kLockReadOnly))) return false;
  LockedRect target;
  const HRESULT locked = further.LockRect(0, target, nullptr, 0);
  if (Succeeded(locked)) {
    const std::size_t rowBytes = static_cast<std::size_t>(desc.width) * BytesPerPixel(desc.format);
    for (std::uint32_t y = 0; y < desc.height; ++y) {
      std::memcpy(target.bits + static_cast<std::ptrdiff_t>(y) * target.pitch,
                  source.bits + static_cast<std::ptrdiff_t>(y) * source.pitch, rowBytes);
    }
  }
  primary.UnlockRect(0);
  if (Failed(locked)) return false;
  const HRESULT unlocked = further.UnlockRect(0);
  if (Failed(unlocked)) return false;
  chain.Set(unlocked);
  return true;
}

enum class FrameSteps {
  Drive,     // the primary view: the frame's steps advance the wind, the clouds and the sun cover
  DrawOnly,  // a further view: the state the primary's last frame left, advancing nothing
};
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

namespace {
// The frame on scene, the primary's (saver.scene) when steps drive. Only the primary's frame
// tells the user of a failure.
bool RenderOnView(RunningSaver& saver, SceneResources& scene, FrameSteps steps) {
  const bool drives = steps == FrameSteps::Drive;
  Device& device = *scene.device;
  FrameChain chain(/*reportsFailures=*/drives);
  OpenSceneCloser sceneBracket(device);

  chain.Set(device.TestCooperativeLevel());
  chain.Guarded([&] { return sceneBracket.BeginScene(); });
  if (!chain.Check()) return false;

  if (!CopySkyToBackBuffer(device, *scene.skyImage)) return false;
  if (drives) {
    StepWind(saver);
    if (!UpdateCloudTexture(*scene.cloudTexture, *saver.cloudField, chain)) return false;
  } else {
    PlaceGrid(saver.params, saver.wind, *scene.gridVertices);
    if (!CopyCloudTexels(*saver.scene.cloudTexture, *scene.cloudTexture, chain)) return false;
  }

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

  // The glare over the whole view, as opaque as the sun is clear over the primary view.
  if (drives) {
    const std::optional<std::int32_t> measured = MeasureSunCover(chain, scene, saver.sunCover);
    if (!measured) return false;
    saver.glareAlpha = *measured;
  }
  SetGlareAlpha(chain, *scene.glareQuad, saver.glareAlpha);
  chain.Guarded([&] { return device.SetTexture(0, scene.glareTexture.get()); });
  chain.Guarded([&] { return device.SetStreamSource(0, scene.glareQuad.get(), sizeof(GlareVertex)); });
  chain.Guarded([&] { return device.SetVertexShader(kGlareVertexFvf); });
  chain.Guarded([&] { return device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2); });
  chain.Guarded([&] { return sceneBracket.EndScene(); });
  chain.Guarded([&] { return device.Present(); });
  return chain.Check();
}
}  // namespace

bool RenderFrame(RunningSaver& saver) { return RenderOnView(saver, saver.scene, FrameSteps::Drive); }

bool DrawFurtherView(RunningSaver& saver, SceneResources& view) {
  return saver.scene.cloudTexture && view.device && RenderOnView(saver, view, FrameSteps::DrawOnly);
}

bool PresentLastFrame(SceneResources& scene) {
  Device* device = scene.device.get();
  return device && Succeeded(device->Present());
}

}  // namespace halvarn
