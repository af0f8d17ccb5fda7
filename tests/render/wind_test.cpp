// Wind drift: targets per mode, the frame counter's re-pick rule, easing, wrapping and the grid it rewrites.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "recording_graphics.h"
#include "render/cloud_grid.h"
#include "render/running_saver.h"
#include "render/wind.h"
#include "settings/memory_settings_store.h"

namespace halvarn::testing {
namespace {

// Draws handed out in order; counts how many were taken.
struct Draws {
  std::vector<std::int32_t> values;
  std::size_t taken = 0;
  // at() throws once more draws are taken than the case lists, so each case supplies exactly the
  // draws it expects.
  std::int32_t operator()() { return values.at(taken++); }
};

struct TargetCase {
  const char* name;
  std::int32_t windMode;
  std::int32_t moveSpeed;
  std::vector<std::int32_t> draws;
  float targetX, targetZ;
  // Fixed modes take one draw and random modes two; at speed 50 the table gives random x from
  // -0.005 to 0.005 and z from 0 to 0.005, so the targets are d / 10000 with x shifted by the
  // speed.
  std::size_t drawsTaken;
};

class WindTargetTable : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WindTargetTable, FollowModeAndSpeed) {
  const TargetCase& expected = GetParam();
  Draws draws{expected.draws};
  // std::ref lets this object's count be read afterwards, even if the picker copies the callable
  // it is given.
  const WindTargets targets = PickWindTargets(expected.windMode, expected.moveSpeed, std::ref(draws));
  EXPECT_FLOAT_EQ(targets.x, expected.targetX);
  EXPECT_FLOAT_EQ(targets.z, expected.targetZ);
  EXPECT_EQ(draws.taken, expected.drawsTaken);
}

// d(R) = R × moveSpeed / 32767 truncated: R 16384 at speed 50 gives 25.
INSTANTIATE_TEST_SUITE_P(
    Modes, WindTargetTable,
    ::testing::Values(TargetCase{"SouthEast", 1, 50, {16384}, 0.0025f, 0.0025f, 1},
                      TargetCase{"SouthWest", 3, 50, {16384}, -0.0025f, 0.0025f, 1},
                      TargetCase{"South", 2, 50, {16384}, 0.0f, 0.0025f, 1},
                      TargetCase{"RandomLowestX", 0, 50, {0, 16384}, -0.005f, 0.0025f, 2},
                      TargetCase{"RandomHighestX", 0, 50, {32767, 32767}, 0.005f, 0.005f, 2},
                      TargetCase{"ModeAboveRangeIsRandom", 4, 50, {0, 32767}, -0.005f, 0.005f, 2},
                      TargetCase{"NegativeModeIsRandom", -1, 50, {32767, 0}, 0.005f, 0.0f, 2},
                      TargetCase{"StillAirSouthEast", 1, 0, {32767}, 0.0f, 0.0f, 1},
                      TargetCase{"StillAirRandom", 0, 0, {32767, 32767}, 0.0f, 0.0f, 2},
                      // 32767 × 100000 leaves 32 bits; the draw still scales to the whole speed.
                      TargetCase{"HugeSpeedDoesNotOverflow", 2, 100000, {32767}, 0.0f, 10.0f, 1}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// A fresh saver whose grid buffer, of the default 3 × 3 half extents, is on a recording device,
// texture coordinates in place.
class WindTest : public ::testing::Test {
 protected:
  WindTest() {
    std::shared_ptr<VertexBuffer> grid;
    // 144 vertices are 36 cells of four: half extents of 3 give a 6 by 6 grid.
    device_->CreateVertexBuffer(144 * sizeof(GridVertex), 0, kGridVertexFvf, Pool::Default, grid);
    // Texture coordinates are written once here, so the rewrite test can check that stepping
    // leaves them alone.
    WriteGridTexCoords(Vertices(grid), 3, 3);
    saver_.scene.gridVertices = grid;
  }

  static GridVertex* Vertices(const std::shared_ptr<VertexBuffer>& buffer) {
    // The dynamic_cast on a reference throws if the buffer is not a recording one, rather than
    // handing back a bad pointer.
    return reinterpret_cast<GridVertex*>(dynamic_cast<RecordingVertexBuffer&>(*buffer).bytes.data());
  }
  GridVertex* Grid() { return Vertices(saver_.scene.gridVertices); }

  // The wind moving at a steady velocity (its target), from the given offsets.
  void Steady(float offsetX, float offsetZ, float velocityX, float velocityZ) {
    // A counter of 0 keeps the step from re-picking, and a velocity equal to its target makes
    // easing a no-op, so the offset advances by exactly the velocity.
    saver_.params.frameCounter = 0;
    wind_ = {offsetX, offsetZ, velocityX, velocityZ, velocityX, velocityZ};
  }

  RecordingGraphics graphics_;
  std::shared_ptr<RecordingDevice> device_ = graphics_.MakeDevice({800, 600});
  MemorySettingsStore settings_;
  RunningSaver saver_{settings_};
  SaverParams& params_ = saver_.params;
  // References into the saver, so fixture changes reach the state that StepWind reads.
  WindState& wind_ = saver_.wind;
};

TEST_F(WindTest, FirstFrameRepicksFromTheSaversSequenceAndRestartsTheCounter) {
  params_.windMode = 0;
  params_.moveSpeed = 50;
  EXPECT_EQ(StepWind(saver_), S_OK);
  EXPECT_EQ(params_.frameCounter, 0);

  RandomSequence fresh;
  // A fresh RandomSequence draws the same values the saver's own sequence did, since both start
  // from the same state.
  const WindTargets expected = PickWindTargets(0, 50, [&fresh] { return fresh.Next(); });
  EXPECT_EQ(wind_.targetX, expected.x);
  EXPECT_EQ(wind_.targetZ, expected.z);
  // The velocities have closed 1 % of the gap, and the grid has moved by them.
  EXPECT_FLOAT_EQ(wind_.velocityX, expected.x * 0.01f);
  // The offset starts at 0 and already holds the eased velocity, so the velocity is updated before
  // the offset moves.
  EXPECT_FLOAT_EQ(wind_.offsetZ, expected.z * 0.01f);
}

TEST_F(WindTest, CounterReaches1000WithoutRepickThenRepicksAndRestarts) {
  params_.frameCounter = 999;
  wind_.targetX = 0.003f;
  StepWind(saver_);
  EXPECT_EQ(params_.frameCounter, 1000);
  EXPECT_EQ(wind_.targetX, 0.003f);
  // An unchanged sequence state shows that no value was drawn at 1000.
  EXPECT_EQ(saver_.random.State(), RandomSequence().State());  // nothing was drawn yet

  StepWind(saver_);
  // Only a step that finds the counter at 1000 re-picks and restarts it at 0; the next step counts
  // on to 1.
  EXPECT_EQ(params_.frameCounter, 0);
  EXPECT_NE(wind_.targetX, 0.003f);
  StepWind(saver_);
  EXPECT_EQ(params_.frameCounter, 1);
}

TEST_F(WindTest, StillAirDecaysTheVelocitiesByOnePercentAFrame) {
  params_.moveSpeed = 0;
  wind_.velocityX = 0.004f;
  wind_.velocityZ = 0.002f;
  StepWind(saver_);  // the counter starts at 1000: this re-picks zero targets
  EXPECT_EQ(wind_.targetX, 0.0f);
  EXPECT_EQ(wind_.targetZ, 0.0f);
  // Easing closes 1 % of the gap toward a zero target, which leaves 99 % of each velocity.
  EXPECT_FLOAT_EQ(wind_.velocityX, 0.004f * 0.99f);
  EXPECT_FLOAT_EQ(wind_.velocityZ, 0.002f * 0.99f);
}

struct WrapCase {
  float offsetX, offsetZ, velocityX, velocityZ;
  float wrappedX, wrappedZ;
};

class WindWrap : public WindTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WindWrap, KeepsBothOffsetsWithinOneCell) {
  const WrapCase& c = GetParam();
  Steady(c.offsetX, c.offsetZ, c.velocityX, c.velocityZ);
  StepWind(saver_);
  EXPECT_NEAR(wind_.offsetX, c.wrappedX, 1e-6);
  EXPECT_NEAR(wind_.offsetZ, c.wrappedZ, 1e-6);
}

// Offsets wrap to the fractional part: 0.5 + 3.25 gives 0.75 and 0.25 - 2.5 gives 0.75; 1 - 1e-9
// rounds to 1.0f in float, so the last case needs the offset to land on 0, not 1.
INSTANTIATE_TEST_SUITE_P(Offsets, WindWrap,
                         ::testing::Values(WrapCase{0.999f, 0.5f, 0.002f, 0.0f, 0.001f, 0.5f},
                                           WrapCase{0.001f, 0.5f, -0.002f, 0.0f, 0.999f, 0.5f},
                                           WrapCase{0.5f, 0.999f, 0.0f, 0.002f, 0.5f, 0.001f},
                                           // a negative move speed blows z backwards: it wraps as x does
                                           WrapCase{0.5f, 0.001f, 0.0f, -0.002f, 0.5f, 0.999f},
                                           // a wind of several cells a frame still lands inside the cell
                                           WrapCase{0.5f, 0.25f, 3.25f, -2.5f, 0.75f, 0.75f},
                                           WrapCase{0.0f, 0.0f, -1e-9f, 0.0f, 0.0f, 0.0f}));

TEST_F(WindTest, RewritesEveryPositionAndKeepsTextureCoordinates) {
  // Offsets just under 0.5 and 0.25 land on them after one steady step, with no wrap.
  Steady(0.5f - 0.001f, 0.25f - 0.002f, 0.001f, 0.002f);
  ASSERT_EQ(StepWind(saver_), S_OK);
  const float x = wind_.offsetX;
  const float z = wind_.offsetZ;
  const GridVertex* vertex = Grid();
  for (int r = -3; r < 3; ++r) {
    // Cells run row by row from -3 to 2, columns innermost, four vertices each; the cell size is 5
    // and the height 3.
    for (int c = -3; c < 3; ++c, vertex += 4) {
      SCOPED_TRACE(::testing::Message() << "cell " << r << "," << c);
      EXPECT_EQ(vertex[0].x, 5.0f * (x + c));
      EXPECT_EQ(vertex[2].x, 5.0f * (x + c + 1));
      EXPECT_EQ(vertex[0].z, 5.0f * (z + r));
      EXPECT_EQ(vertex[3].z, 5.0f * (z + r + 1));
      EXPECT_EQ(vertex[1].y, 3.0f);
      // Vertex 0 keeps texture 1,1 and vertex 2 keeps 0,0, as written in the constructor.
      EXPECT_EQ((std::vector<float>{vertex[0].u, vertex[0].v, vertex[2].u, vertex[2].v}),
                (std::vector<float>{1, 1, 0, 0}));
    }
  }
}

TEST_F(WindTest, LockFailureLeavesLastPositionsButTheWindMovesOn) {
  // One step first, so the grid holds positions to compare against.
  StepWind(saver_);
  std::vector<GridVertex> before(Grid(), Grid() + 144);
  const float offsetZ = wind_.offsetZ;
  graphics_.recorder().FailCall("VertexBuffer::Lock");
  // Setting velocity equal to target keeps the z offset moving by 0.01 on the failing step.
  wind_.velocityZ = wind_.targetZ = 0.01f;
  EXPECT_EQ(StepWind(saver_), E_FAIL);
  EXPECT_NE(wind_.offsetZ, offsetZ);
  // The failed Lock leaves every byte of the grid as it was, while the offset has moved on.
  EXPECT_EQ(std::memcmp(before.data(), Grid(), before.size() * sizeof(GridVertex)), 0);
}

}  // namespace
}  // namespace halvarn::testing
