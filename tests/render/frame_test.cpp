// Whole frames on the recording device: the call order, which steps each failure skips and
// how often it is reported, the camera, and what the frame leaves in the back buffer and quad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/frame.h"
#include "render/running_saver.h"
#include "scene_fixture.h"

namespace halvarn::testing {
namespace {

// Fixture for whole-frame tests on the recording device. Each test starts from a set-up scene at
// 800×600 and an empty call record.
class FrameTest : public SceneTest {
 protected:
  void SetUp() override {
    WritePictures();
    ASSERT_TRUE(Init({800, 600}));
    // Clearing after Init keeps the set-up's own device calls out of the record, so call lists and
    // counts cover the rendered frame alone.
    graphics.recorder().ClearCalls();
  }

  // Gives each recorded call as its name, followed by a space and its arguments when it has any.
  // This matches expected entries such as "CopyRects count=0" and bare ones such as "EndScene".
  std::vector<std::string> CallsWithArguments() {
    std::vector<std::string> calls;
    for (const RecordedCall& call : graphics.recorder().Calls()) {
      calls.push_back(call.arguments.empty() ? call.name : call.name + " " + call.arguments);
    }
    return calls;
  }
  // Returns the object of the nth call with this name, counting from 1. For example, nth 2 for
  // "SetTexture" passes the first such call and returns the second's object. It gives nullptr when
  // there are fewer calls of that name, or when nth is 0 or below, since the count then never
  // reaches zero.
  const void* ObjectOfNth(const std::string& name, int nth) {
    for (const RecordedCall& call : graphics.recorder().Calls()) {
      if (call.name == name && --nth == 0) return call.object;
    }
    return nullptr;
  }
};

// Builds the recorded text of a stage-0 SetTextureStageState call, with the state written as its
// integer value as the recorder prints it.
std::string Stage(TextureStageState state, std::uint32_t value) {
  return "SetTextureStageState 0 " + std::to_string(static_cast<int>(state)) + " " + std::to_string(value);
}

TEST_F(FrameTest, GoodFrameRunsEveryStepInOrderAndPresents) {
  EXPECT_TRUE(RenderFrame(saver));
  EXPECT_TRUE(messages.messages.empty());
  // The recorder prints primitive types as integers, so the expected draw entries are built from
  // the enum values.
  const std::string list = std::to_string(static_cast<int>(PrimitiveType::TriangleList));
  const std::string strip = std::to_string(static_cast<int>(PrimitiveType::TriangleStrip));
  // The comparison is exact, so any added, dropped or reordered device call in a good frame fails
  // here.
  EXPECT_EQ(CallsWithArguments(),
            (std::vector<std::string>{
                "TestCooperativeLevel", "BeginScene",
                // the sky over the whole back buffer
                "GetRenderTarget", "CopyRects count=0", "Surface::Release",
                // the wind moves the grid, then the cloud texture is shaded
                "VertexBuffer::Lock 0 0 flags=0x0", "VertexBuffer::Unlock", "Texture::LockRect 0 whole flags=0x0",
                "Texture::UnlockRect 0",
                // the cloud grid
                "SetTransform 0", "SetTransform 1", "SetTransform 2", "SetStreamSource 0 20", "SetIndices 0",
                "SetVertexShader 0x102", "SetTexture 0", Stage(TextureStageState::ColorArg1, kArgTexture),
                Stage(TextureStageState::ColorOp, kTopModulate), Stage(TextureStageState::AlphaArg1, kArgTexture),
                Stage(TextureStageState::AlphaOp, kTopModulate), Stage(TextureStageState::MagFilter, kFilterLinear),
                "DrawIndexedPrimitive " + list + " 0 144 0 72", Stage(TextureStageState::MagFilter, kFilterPoint),
                // the sun cover
                "GetRenderTarget", "Surface::GetDesc", "CreateImageSurface 72x78 X8R8G8B8",
                "CopyRects count=1 80,66-152,144", "Surface::Release", "Surface::LockRect 80,66-152,144 flags=0x8810",
                "Surface::LockRect whole flags=0x8810", "Surface::UnlockRect", "Surface::UnlockRect",
                "Surface::Release",
                // the glare
                "VertexBuffer::Lock 0 0 flags=0x0", "VertexBuffer::Unlock", "SetTexture 0", "SetStreamSource 0 28",
                "SetVertexShader 0x144", "DrawPrimitive " + strip + " 0 2", "EndScene", "Present"}));
  const SceneResources& scene = saver.scene;
  // The object checks tie calls to scene resources. The first VertexBuffer::Lock is the grid moved
  // by the wind, and the second is the glare quad, matching their order in the list above.
  EXPECT_EQ(ObjectOfNth("CopyRects", 1), scene.skyImage.get());
  EXPECT_EQ(ObjectOfNth("VertexBuffer::Lock", 1), scene.gridVertices.get());
  EXPECT_EQ(ObjectOfNth("Texture::LockRect", 1), scene.cloudTexture.get());
  EXPECT_EQ(ObjectOfNth("SetStreamSource", 1), scene.gridVertices.get());
  EXPECT_EQ(ObjectOfNth("SetIndices", 1), scene.gridIndices.get());
  EXPECT_EQ(ObjectOfNth("SetTexture", 1), scene.cloudTexture.get());
  EXPECT_EQ(ObjectOfNth("VertexBuffer::Lock", 2), scene.glareQuad.get());
  EXPECT_EQ(ObjectOfNth("SetTexture", 2), scene.glareTexture.get());
  EXPECT_EQ(ObjectOfNth("SetStreamSource", 2), scene.glareQuad.get());
}

// One row of the failure table: which call fails, which occurrence of it, and what the frame is
// then expected to return, report, step and present.
struct FrameFailure {
  const char* name;
  const char* call;
  int nth;              // which call of that name in the frame fails
  // Counts the reports expected from this one frame; 0 means no message at all.
  std::size_t reports;  // "Rendering failed" messages
  bool result;
  // Read at the frameCounter check: when set, the counter is expected at 0; otherwise it is
  // expected to stay at 1000.
  bool windStepped;
  bool presented;  // Present ran
};

class FrameFailures : public FrameTest, public ::testing::WithParamInterface<FrameFailure> {};

TEST_P(FrameFailures, AreReportedAtEveryLaterCheckAndSkipWhatTheyGuard) {
  const FrameFailure& failure = GetParam();
  // Only the nth call of this name fails. For example, nth 2 of GetRenderTarget lets the sky's
  // back buffer fetch succeed and fails the sun's.
  graphics.recorder().FailCall(failure.call, failure.nth);
  EXPECT_EQ(RenderFrame(saver), failure.result);
  EXPECT_EQ(messages.messages, std::vector<std::string>(failure.reports, "Rendering failed"));
  EXPECT_EQ(saver.params.frameCounter, failure.windStepped ? 0 : 1000);
  // A begun scene is always ended, presented or not, so the next frame can begin its own.
  const bool begun = graphics.recorder().Count("BeginScene") == 1 && std::string(failure.call) != "BeginScene";
  EXPECT_EQ(graphics.recorder().Count("EndScene"), begun ? 1 : 0);
  EXPECT_EQ(graphics.recorder().Count("Present"), failure.presented ? 1 : 0);
  // Every back buffer reference and sun image the frame obtained is let go within it.
  int obtained = 0;
  // In a good frame this counts two GetRenderTarget calls and one CreateImageSurface, so three
  // Surface::Release calls are expected, as in the call list above. A failed acquisition hands
  // nothing out and needs no release.
  for (const RecordedCall& call : graphics.recorder().Calls()) {
    if ((call.name == "GetRenderTarget" || call.name == "CreateImageSurface") && Succeeded(call.result)) ++obtained;
  }
  EXPECT_EQ(graphics.recorder().Count("Surface::Release"), obtained);
}

// Fields run name, call, nth, reports, result, windStepped, presented. For example, WindLock fails
// the first VertexBuffer::Lock, yet the frame returns true, presents and reports nothing.
// CooperativeLevel instead is reported twice and neither steps the wind nor presents.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameFailures,
    ::testing::Values(
        FrameFailure{"CooperativeLevel", "TestCooperativeLevel", 1, 2, false, false, false},
        FrameFailure{"BeginScene", "BeginScene", 1, 1, false, false, false},
        FrameFailure{"BackBuffer", "GetRenderTarget", 1, 0, false, false, false},
        FrameFailure{"SkyCopy", "CopyRects", 1, 0, false, false, false},
        FrameFailure{"CloudTextureLock", "Texture::LockRect", 1, 0, false, true, false},
        FrameFailure{"CloudTextureUnlock", "Texture::UnlockRect", 1, 0, false, true, false},
        FrameFailure{"WindLock", "VertexBuffer::Lock", 1, 0, true, true, true},
        FrameFailure{"GridStream", "SetStreamSource", 1, 2, true, true, true},
        FrameFailure{"GridIndices", "SetIndices", 1, 1, true, true, true},
        FrameFailure{"GridVertexShader", "SetVertexShader", 1, 0, true, true, true},
        // checks of the sun steps 5, 7, 8, 10, 11, the glare's two, steps 24 to 29, and the last
        FrameFailure{"GridDraw", "DrawIndexedPrimitive", 1, 14, false, true, false},
        FrameFailure{"SunBackBuffer", "GetRenderTarget", 2, 0, false, true, false},
        FrameFailure{"GlareDraw", "DrawPrimitive", 1, 3, false, true, false},
        FrameFailure{"Present", "Present", 1, 1, false, true, true}),
    [](const ::testing::TestParamInfo<FrameFailure>& info) { return std::string(info.param.name); });

TEST_F(FrameTest, AFrameEndedByAFailureLeavesTheNextFrameWhole) {
  // Each listed call fails in one frame, whose result is ignored. A second frame right after must
  // then return true with no report, so nothing the failed frame left behind may spoil the next
  // one.
  for (const char* call : {"CopyRects", "Texture::LockRect", "DrawIndexedPrimitive", "Present"}) {
    graphics.recorder().FailCall(call);
    RenderFrame(saver);
    messages.messages.clear();
    EXPECT_TRUE(RenderFrame(saver)) << "after a failed " << call;
    EXPECT_TRUE(messages.messages.empty()) << "after a failed " << call;
  }
}

// When the grid's SetStreamSource fails, SetIndices is skipped, but the grid and glare draws still
// run once each and the frame returns true.
TEST_F(FrameTest, GridStreamFailureStillDrawsTheGrid) {
  graphics.recorder().FailCall("SetStreamSource");
  EXPECT_TRUE(RenderFrame(saver));
  EXPECT_EQ(graphics.recorder().Count("SetIndices"), 0);
  EXPECT_EQ(graphics.recorder().Count("DrawIndexedPrimitive"), 1);
  EXPECT_EQ(graphics.recorder().Count("DrawPrimitive"), 1);
}

TEST_F(FrameTest, FirstFrameDrawsTheWindBeforeTheCloudTexture) {
  // Both this frame and the replay below start from a fresh sequence. Equal targets show the wind
  // takes the first random numbers of the frame, before anything else draws from it.
  saver.random = RandomSequence();
  RenderFrame(saver);
  RandomSequence fresh;
  const WindTargets expected =
      PickWindTargets(saver.params.windMode, saver.params.moveSpeed, [&fresh] { return fresh.Next(); });
  EXPECT_EQ(saver.wind.targetX, expected.x);
  EXPECT_EQ(saver.wind.targetZ, expected.z);
}

TEST_F(FrameTest, CameraMatricesAreTheFixedOnes) {
  RenderFrame(saver);
  // The device keeps the last matrix set for each transform type. The count check below fails the
  // test if a type was never set.
  const std::map<TransformType, Matrix>& transforms = graphics.device()->transforms;
  const float h = std::sqrt(0.5f);
  // This is 1 / tan(π/8), the focal scale for a π/4 vertical view at aspect 1. The q below maps
  // depth 0.0001 to 0 and 100000 to 1.
  const float c = 2.4142135f;
  const float q = 100000.0f / (100000.0f - 0.0001f);
  const float expected[3][4][4] = {
      {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
      {{-1, 0, 0, 0}, {0, h, h, 0}, {0, h, -h, 0}, {0, 0, std::sqrt(2.0f), 1}},
      {{c, 0, 0, 0}, {0, c, 0, 0}, {0, 0, q, 1}, {0, 0, -0.0001f * q, 0}},
  };
  const TransformType types[3] = {TransformType::World, TransformType::View, TransformType::Projection};
  for (int t = 0; t < 3; ++t) {
    ASSERT_EQ(transforms.count(types[t]), 1u);
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        // Names the matrix and element of any mismatch, since one loop checks all 48 values
        // against the 1e-6 tolerance.
        SCOPED_TRACE(::testing::Message() << "transform " << t << " row " << row << " column " << column);
        EXPECT_NEAR(transforms.at(types[t]).m[row][column], expected[t][row][column], 1e-6);
      }
    }
  }
}

TEST_F(FrameTest, FrameOverClearSkyLeavesTheSkyAndAnOpaqueGlare) {
  RecordingSurface& backBuffer = *graphics.device()->backBuffer;
  // Filling with 0x55 first means any byte the sky copy did not replace would make the comparison
  // below fail.
  std::fill(backBuffer.bytes.begin(), backBuffer.bytes.end(), 0x55);
  ASSERT_TRUE(RenderFrame(saver));
  // The recording device draws nothing: what the sun check sees is the sky copied whole.
  EXPECT_EQ(backBuffer.bytes, dynamic_cast<RecordingSurface&>(*saver.scene.skyImage).bytes);
  const auto& quad = dynamic_cast<RecordingVertexBuffer&>(*saver.scene.glareQuad).bytes;
  GlareVertex vertex;
  // Reads the quad's fourth vertex straight from its stored bytes. A diffuse of 0xFFFFFFFF is
  // white with full alpha.
  std::memcpy(&vertex, quad.data() + 3 * sizeof(GlareVertex), sizeof vertex);
  EXPECT_EQ(vertex.diffuse, 0xFFFFFFFFu);
  // The cloud texture's level 0 was shaded.
  const auto& level = dynamic_cast<RecordingTexture&>(*saver.scene.cloudTexture).levels[0]->bytes;
  EXPECT_TRUE(std::any_of(level.begin(), level.end(), [](std::uint8_t byte) { return byte != 0; }));
}

}  // namespace
}  // namespace halvarn::testing
