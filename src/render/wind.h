// The wind that slides the cloud grid, and the frame counter that times its re-picks.
#pragma once
#include <cstdint>
#include <functional>

#include "render/graphics.h"
#include "settings/saver_params.h"

namespace halvarn {

struct RunningSaver;

// One per running saver (RunningSaver::wind); offsets in cells (one cell is 5 world units),
// velocities in cells per frame.
struct WindState {
  float offsetX = 0;  // kept in [0, 1)
  float offsetZ = 0;  // kept in [0, 1)
  float velocityX = 0;
  float velocityZ = 0;
  float targetX = 0;  // what velocityX eases toward
  float targetZ = 0;
};

struct WindTargets {
  float x = 0;
  float z = 0;
};

// Target velocities for the wind mode (1 SE, 2 S, 3 SW, anything else random) and move
// speed; draw yields the next value 0..32767 of the random sequence (one draw, two for random).
WindTargets PickWindTargets(std::int32_t windMode, std::int32_t moveSpeed, const std::function<std::int32_t()>& draw);

// One frame of the saver's wind: advances its frameCounter (re-picking the targets from its
// random sequence when it was 1000), eases, drifts and wraps, then rewrites the positions of
// its grid. E_FAIL when the grid cannot be locked; the wind has moved on all the same.
HRESULT StepWind(RunningSaver& saver);

// Writes the grid positions the wind's offsets give into grid, advancing nothing: StepWind's
// last step, and how a further view's grid follows the primary's. E_FAIL when grid cannot be locked.
HRESULT PlaceGrid(const SaverParams& params, const WindState& wind, VertexBuffer& grid);

}  // namespace halvarn
