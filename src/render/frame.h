// Drawing and presenting one frame of the scene, the per-step result check, and the fixed camera.
#pragma once
#include "render/camera.h"
#include "render/graphics.h"

namespace halvarn {

struct RunningSaver;
struct SceneResources;

// Draws and presents one frame of the saver's scene, advancing its wind, clouds and glare.
// True when the frame was presented; false when it ended early or a failure was still current.
bool RenderFrame(RunningSaver& saver);

// Draws and presents a further view (SetUpFurtherView) of the saver after its primary view's
// frame: the same wind, cloud texels and glare opacity at the view's own size, advancing
// nothing and drawing nothing from the random sequence. True when presented; false, with no
// message, when the primary or the view has no scene or a step failed.
bool DrawFurtherView(RunningSaver& saver, SceneResources& view);

// Presents the back buffer again as the last frame left it (the OpenGL device keeps it between
// frames), without drawing or advancing anything and without a message; for a view uncovered
// while it may not draw. False when there is no device or presenting failed.
bool PresentLastFrame(SceneResources& scene);

// Shows "Rendering failed" for a failed result and returns false; true for a success.
bool CheckRender(HRESULT result);

}  // namespace halvarn
