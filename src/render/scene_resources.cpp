// Creating the device, the cloud and glare textures, the sky image, the cloud grid and the glare quad, and releasing them.
#include "render/scene_resources.h"

#include <utility>

#include "base/data_dir.h"
#include "base/user_messages.h"
#include "cloud/cloud_field.h"
#include "cloud/texel_packers.h"
#include "render/cloud_grid.h"
#include "render/pictures/picture_loader.h"
#include "render/running_saver.h"
#include "res/string_table.h"
#include "settings/settings_mapping.h"

namespace halvarn {

namespace {
// Cloud texture formats in the order they are tried, with the packer that stores a texel in each.
struct CloudFormat {
  PixelFormat format;
  TexelPacker packer;
};
constexpr CloudFormat kCloudFormats[] = {
    {PixelFormat::A8R8G8B8, PackA8R8G8B8},
    {PixelFormat::A8L8, PackA8L8},
    {PixelFormat::A4R4G4B4, PackA4R4G4B4},
};

// The first format the device accepts for a textureSize² texture; creates the cloud field to match.
HRESULT CreateCloudTexture(Device& device, RunningSaver& saver, PixelFormat& chosen) {
  const std::int32_t size = saver.params.textureSize;
  for (const CloudFormat& candidate : kCloudFormats) {
    if (Succeeded(device.CreateTexture(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), 0, 0,
                                       candidate.format, Pool::Managed, saver.scene.cloudTexture))) {
      chosen = candidate.format;
      // On a thread of their own, a new field (up to 349,504 draws and a dozen passes at edge
      // 1024) does not land whole in one frame, and the second one at start-up is made while
      // the pictures load.
      saver.cloudField = std::make_unique<CCloudField>(size, candidate.packer, saver.params, saver.random,
                                                       saver.shading, true);
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT CreateGrid(Device& device, const SaverParams& params, SceneResources& scene) {
  const std::int32_t halfWidth = params.gridHalfWidth;
  const std::int32_t halfDepth = params.gridHalfDepth;
  scene.gridVertexCount = 16 * halfWidth * halfDepth;
  scene.gridIndexCount = 24 * halfWidth * halfDepth;

  std::uint8_t* data = nullptr;
  if (Failed(device.CreateVertexBuffer(static_cast<std::uint32_t>(scene.gridVertexCount) * sizeof(GridVertex), 0,
                                       kGridVertexFvf, Pool::Default, scene.gridVertices)) ||
      Failed(scene.gridVertices->Lock(0, 0, &data, 0))) {
    return E_FAIL;
  }
  auto* vertices = reinterpret_cast<GridVertex*>(data);
  WriteGridPositions(vertices, halfWidth, halfDepth, 0.0f, 0.0f);
  WriteGridTexCoords(vertices, halfWidth, halfDepth);
  scene.gridVertices->Unlock();

  const std::uint32_t indexBytes = static_cast<std::uint32_t>(scene.gridIndexCount) * sizeof(std::uint16_t);
  if (Failed(device.CreateIndexBuffer(indexBytes, kUsageWriteOnly, Pool::Managed, scene.gridIndices)) ||
      Failed(scene.gridIndices->Lock(0, indexBytes, &data, 0))) {
    return E_FAIL;
  }
  WriteGridIndices(reinterpret_cast<std::uint16_t*>(data), halfWidth, halfDepth);
  scene.gridIndices->Unlock();
  return S_OK;
}

// Covers a view of the size, glare picture upright, fully opaque white until the first measurement.
HRESULT CreateGlareQuad(Device& device, Size view, SceneResources& scene) {
  std::uint8_t* data = nullptr;
  if (Failed(device.CreateVertexBuffer(4 * sizeof(GlareVertex), kUsageWriteOnly, kGlareVertexFvf, Pool::Managed,
                                       scene.glareQuad)) ||
      Failed(scene.glareQuad->Lock(0, 0, &data, 0))) {
    return E_FAIL;
  }
  const auto width = static_cast<float>(view.width);
  const auto height = static_cast<float>(view.height);
  const GlareVertex quad[4] = {
      {0, height, 0, 1, 0xFFFFFFFFu, 0, 1},
      {0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
      {width, height, 0, 1, 0xFFFFFFFFu, 1, 1},
      {width, 0, 0, 1, 0xFFFFFFFFu, 1, 0},
  };
  auto* vertices = reinterpret_cast<GlareVertex*>(data);
  for (int i = 0; i < 4; ++i) vertices[i] = quad[i];
  scene.glareQuad->Unlock();
  return S_OK;
}

// The glare at a view's size into scene, from the picture prepared ahead for it when there is
// one. An over-long data path counts as a missing file.
HRESULT LoadGlare(Device& device, RunningSaver& saver, Size view, PixelFormat format, SceneResources& scene) {
  std::string path;
  if (!MakeDataPath(path, saver.params.dataDir, "flare.png")) return E_FAIL;
  const SurfaceDesc target{format, static_cast<std::uint32_t>(view.width), static_cast<std::uint32_t>(view.height)};
  if (std::optional<PreparedPicture> prepared = saver.pictures.Take(path, target)) {
    return LoadPictureTexture(device, std::move(*prepared), scene.glareTexture);
  }
  return LoadPictureTexture(device, path, target.width, target.height, format, scene.glareTexture);
}

HRESULT LoadGlareTexture(Device& device, RunningSaver& saver, PixelFormat format) {
  if (Failed(LoadGlare(device, saver, {saver.params.viewWidth, saver.params.viewHeight}, format, saver.scene))) {
    ShowUserMessage("Can't load \"flare.png\" \nTry to reinstall screensaver.");
    return E_FAIL;
  }
  return S_OK;
}

// The sky at the size of scene's render target into scene; false when it cannot be had.
bool LoadSkyInto(SceneResources& scene, RunningSaver& saver) {
  std::string path;
  if (MakeDataPath(path, saver.params.dataDir, "sky.jpg")) scene.skyImage = LoadSkyImage(scene, saver.pictures, path);
  return scene.skyImage != nullptr;
}

HRESULT LoadSky(RunningSaver& saver) {
  if (!LoadSkyInto(saver.scene, saver)) {
    ShowUserMessage("Can't load \"sky.jpg\" \nPlease try to reinstall screensaver.");
    return E_FAIL;
  }
  return S_OK;
}

// The graphics system and the display mode it reports; false when there is neither.
bool OpenGraphicsSystem(SceneResources& scene, DisplayMode& mode) {
  scene.d3d = CreateGraphicsSystem();
  return scene.d3d && Succeeded(scene.d3d->GetAdapterDisplayMode(0, mode));
}

// The device on the window, with the render states every draw of every frame keeps; the
// device's own refusal is passed on.
HRESULT CreateDeviceOn(RenderWindow& window, const DisplayMode& mode, SceneResources& scene) {
  // Windowed also for the full-screen saver, whose window simply covers the screen; the back
  // buffer takes the window's client size and the display's format, with no depth buffer.
  PresentParameters parameters;
  parameters.windowed = true;
  parameters.swapEffect = SwapEffect::Discard;
  parameters.backBufferFormat = mode.format;
  parameters.enableAutoDepthStencil = false;
  const HRESULT created = scene.d3d->CreateDevice(0, &window, parameters, scene.device);
  if (Failed(created)) return created;

  // No other render state is ever set.
  Device& device = *scene.device;
  device.SetRenderState(RenderState::CullMode, kCullNone);
  device.SetRenderState(RenderState::Lighting, 0);
  device.SetRenderState(RenderState::AlphaBlendEnable, 1);
  device.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
  device.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
  device.SetRenderState(RenderState::ZEnable, kZBufferOff);
  return S_OK;
}
}  // namespace

bool InitScene(RenderWindow& window, RunningSaver& saver) {
  // Nothing of a failed earlier attempt is kept: every attempt makes the whole set anew.
  ReleaseScene(saver.scene);
  const Size client = window.ClientSize();
  saver.params.viewWidth = client.width;
  saver.params.viewHeight = client.height;
  const bool ready = Succeeded(CreateSceneDevice(window, saver.scene)) && Succeeded(CreateSceneResources(saver));
  // Pictures prepared for another size or format, or not reached, are of no further use.
  saver.pictures.Drop();
  return ready;
}

HRESULT CreateSceneDevice(RenderWindow& window, SceneResources& scene) {
  DisplayMode mode;
  if (!OpenGraphicsSystem(scene, mode)) return E_FAIL;
  if (Failed(CreateDeviceOn(window, mode, scene))) {
    ShowUserMessage(res::LoadString(res::kNoAccelerator));
    EndProcess(0);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CreateSceneResources(RunningSaver& saver) {
  Device& device = *saver.scene.device;
  LoadSaverParams(saver.settings, saver.params);

  PixelFormat format = PixelFormat::Unknown;
  if (Failed(CreateCloudTexture(device, saver, format))) {
    ShowUserMessage(res::LoadString(res::kNoAlphaTextureFormat));
    EndProcess(0);
    return E_FAIL;
  }
  if (Failed(LoadGlareTexture(device, saver, format)) || Failed(LoadSky(saver)) ||
      Failed(CreateGrid(device, saver.params, saver.scene)) ||
      Failed(CreateGlareQuad(device, {saver.params.viewWidth, saver.params.viewHeight}, saver.scene))) {
    return E_FAIL;
  }
  return S_OK;
}

bool SetUpFurtherView(RenderWindow& window, RunningSaver& saver, SceneResources& view) {
  ReleaseScene(view);
  SurfaceDesc cloud;
  if (!saver.scene.cloudTexture || Failed(saver.scene.cloudTexture->GetLevelDesc(0, cloud))) return false;
  DisplayMode mode;
  if (!OpenGraphicsSystem(view, mode) || Failed(CreateDeviceOn(window, mode, view))) return false;
  Device& device = *view.device;
  const Size size = window.ClientSize();
  return Succeeded(device.CreateTexture(cloud.width, cloud.height, 0, 0, cloud.format, Pool::Managed,
                                        view.cloudTexture)) &&
         Succeeded(LoadGlare(device, saver, size, cloud.format, view)) && LoadSkyInto(view, saver) &&
         Succeeded(CreateGrid(device, saver.params, view)) && Succeeded(CreateGlareQuad(device, size, view));
}

std::shared_ptr<Surface> LoadSkyImage(SceneResources& scene, ScenePictures& pictures, const std::string& path) {
  std::shared_ptr<Surface> renderTarget;
  if (Failed(scene.device->GetRenderTarget(renderTarget))) return nullptr;
  SurfaceDesc desc;
  const HRESULT described = renderTarget->GetDesc(desc);
  renderTarget.reset();
  if (Failed(described)) return nullptr;

  std::shared_ptr<Surface> surface;
  if (Failed(scene.device->CreateImageSurface(desc.width, desc.height, desc.format, surface)) || !surface) {
    return nullptr;
  }
  std::optional<PreparedPicture> prepared = pictures.Take(path, desc);
  if (Failed(prepared ? LoadPictureIntoSurface(*surface, std::move(*prepared)) : LoadPictureIntoSurface(*surface, path))) {
    return nullptr;
  }
  return surface;
}

void ReleaseScene(SceneResources& scene) {
  // Everything the device made goes before the device, and the device before the system.
  scene.cloudTexture.reset();
  scene.skyImage.reset();
  scene.glareTexture.reset();
  scene.gridVertices.reset();
  scene.gridIndices.reset();
  scene.glareQuad.reset();
  scene.device.reset();
  scene.d3d.reset();
}

}  // namespace halvarn
