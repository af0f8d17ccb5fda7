// The scene's graphics objects and vertex layouts: creating them on the rendering window and releasing them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "render/graphics.h"
#include "render/scene_pictures.h"

namespace halvarn {

struct RunningSaver;

// A cloud grid vertex: position in world units, then texture coordinates.
struct GridVertex {
  float x, y, z;
  float u, v;
};
static_assert(sizeof(GridVertex) == 20);

// A glare quad vertex: pixel position with y down, then colour and texture coordinates.
struct GlareVertex {
  float x, y;
  float z, rhw;
  std::uint32_t diffuse;  // ARGB; the alpha byte carries the glare's opacity
  float u, v;
};
static_assert(sizeof(GlareVertex) == 28);

// The scene objects of one view: the primary view's (RunningSaver::scene), or a further
// view's, kept by that view (SetUpFurtherView); every reference starts out null.
struct SceneResources {
  std::unique_ptr<GraphicsSystem> d3d;
  std::shared_ptr<Device> device;
  std::shared_ptr<Texture> cloudTexture;  // textureSize² texels, rewritten every frame
  std::shared_ptr<Texture> glareTexture;  // "flare.png" at the view's size, cloud texture's format
  std::shared_ptr<Surface> skyImage;      // "sky.jpg" at the render target's size and format
  std::shared_ptr<VertexBuffer> gridVertices;
  std::shared_ptr<IndexBuffer> gridIndices;
  std::int32_t gridVertexCount = 0;  // 16 × gridHalfWidth × gridHalfDepth
  std::int32_t gridIndexCount = 0;   // 24 × gridHalfWidth × gridHalfDepth
  std::shared_ptr<VertexBuffer> glareQuad;
};

// Sets the saver's scene up on the window: the view size, the device, the settings (from
// saver.settings into saver.params) and every object, the cloud field included. False leaves
// the caller to try again later; each attempt starts from nothing.
bool InitScene(RenderWindow& window, RunningSaver& saver);

// Sets a further view of the saver up on window (another screen's or output's), once the
// primary view's scene is: a device, sky, glare, grid and glare quad of its own at the window's
// size, and a cloud texture in the primary's size and format that takes the primary's texels
// every frame (see DrawFurtherView). No cloud field and no draw from the random sequence;
// nothing is shown to the user: false leaves view released or partly made, to be set up again
// or dropped.
bool SetUpFurtherView(RenderWindow& window, RunningSaver& saver, SceneResources& view);

// S_OK or E_FAIL. A refused device shows message 103 and ends the process.
HRESULT CreateSceneDevice(RenderWindow& window, SceneResources& scene);

// S_OK or E_FAIL. No usable cloud texture format shows message 104 and ends the process.
HRESULT CreateSceneResources(RunningSaver& saver);

// The picture scaled into an image surface matching the render target of scene's device,
// from the one pictures prepared for it when there is one; null on failure.
std::shared_ptr<Surface> LoadSkyImage(SceneResources& scene, ScenePictures& pictures, const std::string& path);

// Drops every graphics object (the cloud field is not one of them).
void ReleaseScene(SceneResources& scene);

}  // namespace halvarn
