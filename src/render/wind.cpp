// Wind drift: target picks, easing, wrapping offsets and the grid positions they give.
#include "render/wind.h"

#include <cmath>

#include "render/cloud_grid.h"
#include "render/running_saver.h"

namespace halvarn {

namespace {
constexpr std::int32_t kRepickFrame = 1000;
constexpr float kEasing = 0.01f;  // share of the gap to the target closed per frame

// A draw scaled to 0..moveSpeed; the product is taken in 64 bits so that no move speed overflows it.
float ScaledDraw(std::int32_t draw, std::int32_t moveSpeed) {
  return static_cast<float>(static_cast<std::int64_t>(draw) * moveSpeed / 32767);
}

// Back into [0, 1) cells. Within one cell of the range this is the single step of one cell;
// a wind faster than a cell per frame (move speeds in the tens of thousands) still lands inside.
void Wrap(float& offset) {
  offset -= std::floor(offset);
  if (offset >= 1.0f) offset -= 1.0f;  // a tiny negative offset rounds up to exactly 1
}
}  // namespace

WindTargets PickWindTargets(std::int32_t windMode, std::int32_t moveSpeed, const std::function<std::int32_t()>& draw) {
  switch (windMode) {
    case 1: {  // SE
      const float speed = ScaledDraw(draw(), moveSpeed) * 0.0001f;
      return {speed, speed};
    }
    case 3: {  // SW
      const float speed = ScaledDraw(draw(), moveSpeed) * 0.0001f;
      return {-speed, speed};
    }
    case 2:  // S
      return {0.0f, ScaledDraw(draw(), moveSpeed) * 0.0001f};
    default: {  // random: either way along x, forward along z
      const std::int32_t drawX = draw();
      const std::int32_t drawZ = draw();
      return {ScaledDraw(drawX, moveSpeed) * 0.0002f - static_cast<float>(moveSpeed) * 0.0001f,
              ScaledDraw(drawZ, moveSpeed) * 0.0001f};
    }
  }
}

HRESULT StepWind(RunningSaver& saver) {
  SaverParams& params = saver.params;
  WindState& wind = saver.wind;
  const std::int32_t old = params.frameCounter;
  params.frameCounter = old + 1;
  if (old == kRepickFrame) {
    const WindTargets targets = PickWindTargets(params.windMode, params.moveSpeed, [&saver] { return saver.random.Next(); });
    wind.targetX = targets.x;
    wind.targetZ = targets.z;
    params.frameCounter = 0;
  }

  wind.velocityX = wind.velocityX + (wind.targetX - wind.velocityX) * kEasing;
  wind.velocityZ = wind.velocityZ + (wind.targetZ - wind.velocityZ) * kEasing;
  wind.offsetX = wind.offsetX + wind.velocityX;
  wind.offsetZ = wind.offsetZ + wind.velocityZ;
  // z wraps below 0 too, so that a negative move speed cannot let the grid run off for good.
  Wrap(wind.offsetX);
  Wrap(wind.offsetZ);

  return PlaceGrid(params, wind, *saver.scene.gridVertices);
}

HRESULT PlaceGrid(const SaverParams& params, const WindState& wind, VertexBuffer& grid) {
  std::uint8_t* data = nullptr;
  if (Failed(grid.Lock(0, 0, &data, 0))) return E_FAIL;
  WriteGridPositions(reinterpret_cast<GridVertex*>(data), params.gridHalfWidth, params.gridHalfDepth, wind.offsetX,
                     wind.offsetZ);
  grid.Unlock();
  return S_OK;
}

}  // namespace halvarn
