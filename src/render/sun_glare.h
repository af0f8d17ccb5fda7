// The sun glare: how far the rendered sun area differs from the clear sky, and the glare's opacity from that.
#pragma once
#include <cstdint>
#include <optional>

#include "render/frame_chain.h"
#include "render/graphics.h"
#include "render/scene_resources.h"

namespace halvarn {

// The sum of squared byte differences that hides the glare fully is 3/4 of sunCoverMax.
// Set at the first measurement of a running saver (RunningSaver::sunCover), then only ever
// raised, also when the scene is set up again.
struct SunCoverState {
  double sunCoverMax = 0;
  bool maxSet = false;
};

// The sun area near the upper left: 10..19 % of the width, 11..24 % of the height, right and bottom exclusive.
Rect SunRect(const SurfaceDesc& backBuffer);

// Sum of (sky − rendered)² over the first pitch − 1 bytes of each of rows rows, sunPitch
// being the rendered rows' pitch: every byte of every pixel counts, the last of a row does not.
double SunCoverSum(const std::uint8_t* sky, std::int32_t skyPitch, const std::uint8_t* rendered,
                   std::int32_t sunPitch, std::int32_t rows);

// Raises sunCoverMax as needed (setting it first to (sunPitch − 1) × rows × 1000) and turns the
// sum into the glare's opacity 0..255: opaque up to a quarter of the maximum, gone from three quarters.
std::int32_t GlareAlphaFromSum(SunCoverState& sunCover, double sum, std::int32_t sunPitch, std::int32_t rows);

// Reads the sun area back after the cloud grid is drawn and measures it against the scene's
// sky image, continuing the frame's chain. Empty when the frame must end; otherwise the
// opacity, which stays 0 and unused when the comparison could not run.
std::optional<std::int32_t> MeasureSunCover(FrameChain& chain, SceneResources& scene, SunCoverState& sunCover);

// Writes white with the opacity into the glare quad's four colours, continuing the chain.
void SetGlareAlpha(FrameChain& chain, VertexBuffer& glareQuad, std::int32_t glareAlpha);

// The opacity the glare quad carries now (255 before the first frame), for observers of the
// rendering; empty when the quad cannot be locked.
std::optional<std::int32_t> CurrentGlareAlpha(VertexBuffer& glareQuad);

}  // namespace halvarn
