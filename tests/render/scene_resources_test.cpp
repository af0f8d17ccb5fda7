// Scene set-up on the recording device: device and states, texture formats, pictures, grid and glare quad, failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <set>
#include <tuple>
#include <vector>

#include "base/data_dir.h"
#include "cloud/cloud_field.h"
#include "render/running_saver.h"
#include "res/string_table.h"
#include "scene_fixture.h"

namespace halvarn::testing {
namespace {

// Buffer is the interface type, VertexBuffer or IndexBuffer; the reference dynamic_cast throws
// std::bad_cast if the object is not the recording buffer for that interface.
template <typename Buffer>
std::vector<std::uint8_t>& BytesOf(const std::shared_ptr<Buffer>& buffer) {
  return dynamic_cast<RecordingBuffer<Buffer>&>(*buffer).bytes;
}

// The count is bytes.size() / sizeof(T), so any trailing partial item is dropped. memcpy copies
// the bytes without reading the vector's storage through another type. Example: 2880 grid bytes /
// 20-byte GridVertex = 144.
template <typename T>
std::vector<T> Read(const std::vector<std::uint8_t>& bytes) {
  std::vector<T> items(bytes.size() / sizeof(T));
  std::memcpy(items.data(), bytes.data(), items.size() * sizeof(T));
  return items;
}

// Level 0's format stands for the whole texture; the result of GetLevelDesc is not checked.
PixelFormat FormatOf(const std::shared_ptr<Texture>& texture) {
  SurfaceDesc desc;
  texture->GetLevelDesc(0, desc);
  return desc.format;
}

using SceneResourcesTest = SceneTest;

TEST_F(SceneResourcesTest, SetsUpDeviceStatesAndObjects) {
  WritePictures();
  ASSERT_TRUE(Init({800, 600}));
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(saver.params.viewWidth, 800);
  EXPECT_EQ(saver.params.viewHeight, 600);

  const PresentParameters& present = graphics.presentParameters();
  EXPECT_TRUE(present.windowed);
  EXPECT_EQ(present.swapEffect, SwapEffect::Discard);
  EXPECT_EQ(present.backBufferFormat, PixelFormat::X8R8G8B8);  // the display mode's
  EXPECT_FALSE(present.enableAutoDepthStencil);
  // A zero back-buffer width leaves the size to the device, which takes the focus window's client
  // size.
  EXPECT_EQ(present.backBufferWidth, 0u);

  std::vector<std::string> states;
  // Only SetRenderState calls are kept, as "<enum value> <value>" text, so both the set and the
  // order of states are compared.
  for (const RecordedCall& call : graphics.recorder().Calls()) {
    if (call.name == "SetRenderState") states.push_back(call.arguments);
  }
  const auto state = [](RenderState which, std::uint32_t value) {
    return std::to_string(static_cast<int>(which)) + " " + std::to_string(value);
  };
  EXPECT_EQ(states, (std::vector<std::string>{state(RenderState::CullMode, kCullNone), state(RenderState::Lighting, 0),
                                              state(RenderState::AlphaBlendEnable, 1),
                                              state(RenderState::SrcBlend, kBlendSrcAlpha),
                                              state(RenderState::DestBlend, kBlendInvSrcAlpha),
                                              state(RenderState::ZEnable, kZBufferOff)}));

  std::vector<std::string> creations;
  for (const RecordedCall& call : graphics.recorder().Calls()) {
    // rfind with position 0 is a prefix test, matching every Create call except the device's own.
    if (call.name.rfind("Create", 0) == 0 && call.name != "CreateDevice") {
      creations.push_back(call.name + " " + call.arguments);
    }
  }
  // The sizes follow from the objects: 2880 = 144 vertices × 20 bytes, 432 = 216 indices × 2
  // bytes, and 112 = 4 glare vertices × 28 bytes.
  EXPECT_EQ(creations, (std::vector<std::string>{
                           "CreateTexture 128x128 levels=0 usage=0x0 A8R8G8B8 pool=1",  // cloud
                           "CreateTexture 800x600 levels=0 usage=0x0 A8R8G8B8 pool=1",  // glare
                           "CreateImageSurface 800x600 X8R8G8B8",                       // sky
                           "CreateVertexBuffer 2880 usage=0x0 fvf=0x102 pool=0",        // grid
                           "CreateIndexBuffer 432 usage=0x8 pool=1",
                           "CreateVertexBuffer 112 usage=0x8 fvf=0x144 pool=1",  // glare quad
                       }));
  ASSERT_NE(saver.cloudField.get(), nullptr);
  EXPECT_EQ(saver.cloudField->width, 128);
  EXPECT_EQ(saver.cloudField->packer, &PackA8R8G8B8);
}

TEST_F(SceneResourcesTest, SkyImageHoldsThePictureAtTheRenderTargetsSizeAndFormat) {
  WritePictures();
  // A render target smaller than the 800 × 600 window shows that the sky follows the render
  // target, not the window.
  graphics.config().renderTargetSize = {320, 200};
  ASSERT_TRUE(Init({800, 600}));
  auto& sky = dynamic_cast<RecordingSurface&>(*saver.scene.skyImage);
  EXPECT_EQ(sky.width, 320u);
  EXPECT_EQ(sky.height, 200u);
  EXPECT_EQ(sky.format, PixelFormat::X8R8G8B8);
  // The tolerance of 3 allows for JPEG loss on a uniform colour.
  const std::uint8_t* pixel = sky.Pixel(160, 100);  // bytes B, G, R of the sky colour (90, 150, 230)
  EXPECT_NEAR(pixel[0], 230, 3);
  EXPECT_NEAR(pixel[1], 150, 3);
  EXPECT_NEAR(pixel[2], 90, 3);
}

// The glare's whole chain and the sky as a set-up that loads them itself would have them.
std::vector<std::vector<std::uint8_t>> PictureBytes(RunningSaver& saver) {
  // Every glare level first, then the sky bytes, so two set-ups compare equal only if the whole
  // mip chain matches.
  std::vector<std::vector<std::uint8_t>> bytes;
  auto& glare = dynamic_cast<RecordingTexture&>(*saver.scene.glareTexture);
  for (const auto& level : glare.levels) bytes.push_back(level->bytes);
  bytes.push_back(dynamic_cast<RecordingSurface&>(*saver.scene.skyImage).bytes);
  return bytes;
}

TEST_F(SceneResourcesTest, PicturesPreparedAheadAreTheOnesASetUpLoads) {
  WritePictures();
  ASSERT_TRUE(Init({800, 600}));
  const auto loaded = PictureBytes(saver);
  // Prepared for the view, and for a view of another size, which the set-up loads itself.
  for (const Size view : {Size{800, 600}, Size{640, 480}}) {
    SCOPED_TRACE(view.width);
    // An 800 × 600 preparation is taken by the set-up; a 640 × 480 one does not match and leaves
    // the set-up to load from disk, yet both must give the same bytes.
    saver.pictures.Prepare(view, saver.params.dataDir);
    ASSERT_TRUE(Init({800, 600}));
    EXPECT_EQ(PictureBytes(saver), loaded);
    EXPECT_TRUE(messages.messages.empty());
  }
}

TEST_F(SceneResourcesTest, PreparedPicturesAreTakenOnceForTheirOwnPathSizeAndFormat) {
  WritePictures();
  const std::string flare = (dataDir / "flare.png").string(), sky = (dataDir / "sky.jpg").string();
  saver.pictures.Prepare({800, 600}, saver.params.dataDir);
  // Take matches on path, format, width and height together; each of these three differs from the
  // prepared glare in one of them.
  EXPECT_FALSE(saver.pictures.Take(flare, {PixelFormat::A8R8G8B8, 640, 480}));
  EXPECT_FALSE(saver.pictures.Take(flare, {PixelFormat::A8L8, 800, 600}));
  EXPECT_FALSE(saver.pictures.Take(sky, {PixelFormat::A8R8G8B8, 800, 600}));
  const std::optional<PreparedPicture> glare = saver.pictures.Take(flare, {PixelFormat::A8R8G8B8, 800, 600});
  ASSERT_TRUE(glare);
  EXPECT_EQ(glare->result, S_OK);
  // Halving with the remainder dropped: 800 → 400 → 200 → 100 → 50 → 25 → 12 → 6 → 3 → 1 is 10
  // levels, while 600 reaches 1 at the same step.
  EXPECT_EQ(glare->levels.size(), 10u);  // 800 x 600 down to 1 x 1
  // A successful Take removes the picture, so the same key a second time finds nothing.
  EXPECT_FALSE(saver.pictures.Take(flare, {PixelFormat::A8R8G8B8, 800, 600}));
  // An earlier preparation still unclaimed keeps its place: the sky stays for 800 x 600.
  saver.pictures.Prepare({640, 480}, saver.params.dataDir);
  EXPECT_FALSE(saver.pictures.Take(sky, {PixelFormat::X8R8G8B8, 640, 480}));
  ASSERT_TRUE(saver.pictures.Take(sky, {PixelFormat::X8R8G8B8, 800, 600}));
  // An empty view prepares nothing.
  saver.pictures.Prepare({0, 600}, saver.params.dataDir);
  // A zero width counts as an empty view.
  EXPECT_FALSE(saver.pictures.Take(flare, {PixelFormat::A8R8G8B8, 0, 600}));
}

TEST_F(SceneResourcesTest, GridHas144SeparateCellVerticesIn216IndicesCoveringEveryCellOnce) {
  WritePictures();
  ASSERT_TRUE(Init());
  // 36 cells with 4 vertices of their own each make 144, and 6 indices (two triangles) each make
  // 216.
  EXPECT_EQ(saver.scene.gridVertexCount, 144);
  EXPECT_EQ(saver.scene.gridIndexCount, 216);

  const auto vertices = Read<GridVertex>(BytesOf(saver.scene.gridVertices));
  ASSERT_EQ(vertices.size(), 144u);
  const GridVertex& first = vertices.front();
  const GridVertex& last = vertices.back();
  EXPECT_EQ((std::vector<float>{first.x, first.y, first.z, first.u, first.v}),
            (std::vector<float>{-15, 3, -15, 1, 1}));
  EXPECT_EQ((std::vector<float>{last.x, last.y, last.z, last.u, last.v}), (std::vector<float>{10, 3, 15, 1, 0}));
  // The second cell of the first row: columns go along x, texture u falls across the cell.
  const GridVertex& cell1 = vertices[4 + 1];
  EXPECT_EQ((std::vector<float>{cell1.x, cell1.z, cell1.u, cell1.v}), (std::vector<float>{-5, -15, 0, 1}));

  const auto indices = Read<std::uint16_t>(BytesOf(saver.scene.gridIndices));
  ASSERT_EQ(indices.size(), 216u);
  // Indices 24 to 27 are the fourth quad's vertices, so the second quad in the index buffer is not
  // the second cell in the vertex buffer.
  EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.begin() + 12),
            (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3, 24, 25, 26, 24, 26, 27}));
  std::set<int> cells;
  // Each group of six starts at its cell's first vertex, so dividing by 4 names the cell; 36
  // distinct cells in 36 groups, the highest being 35, means every cell is drawn exactly once.
  for (std::size_t i = 0; i < indices.size(); i += 6) cells.insert(indices[i] / 4);
  EXPECT_EQ(cells.size(), 36u);
  EXPECT_EQ(*cells.rbegin(), 35);
}

TEST_F(SceneResourcesTest, GlareQuadCoversTheViewUprightAndOpaque) {
  WritePictures();
  ASSERT_TRUE(Init({1024, 768}));
  const auto quad = Read<GlareVertex>(BytesOf(saver.scene.glareQuad));
  ASSERT_EQ(quad.size(), 4u);
  // Each row is x, y, u, v; z is 0 and rhw is 1 for all four, so positions are already in screen
  // pixels.
  const float expected[4][4] = {{0, 768, 0, 1}, {0, 0, 0, 0}, {1024, 768, 1, 1}, {1024, 0, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((std::vector<float>{quad[i].x, quad[i].y, quad[i].z, quad[i].rhw, quad[i].u, quad[i].v}),
              (std::vector<float>{expected[i][0], expected[i][1], 0, 1, expected[i][2], expected[i][3]}));
    EXPECT_EQ(quad[i].diffuse, 0xFFFFFFFFu);
  }
}

struct FormatCase {
  std::set<PixelFormat> refused;
  PixelFormat chosen;
  TexelPacker packer;
};

class TextureFormatFallback : public SceneTest, public ::testing::WithParamInterface<FormatCase> {};

// The formats are tried in order A8R8G8B8, A8L8, A4R4G4B4; refusing the earlier ones moves both
// textures and the cloud packer to the next.
TEST_P(TextureFormatFallback, CloudAndGlareTexturesShareTheFirstAcceptedFormat) {
  WritePictures();
  graphics.config().refusedTextureFormats = GetParam().refused;
  ASSERT_TRUE(Init());
  EXPECT_EQ(FormatOf(saver.scene.cloudTexture), GetParam().chosen);
  EXPECT_EQ(FormatOf(saver.scene.glareTexture), GetParam().chosen);
  EXPECT_EQ(saver.cloudField->packer, GetParam().packer);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TextureFormatFallback,
    ::testing::Values(FormatCase{{PixelFormat::A8R8G8B8}, PixelFormat::A8L8, &PackA8L8},
                      FormatCase{{PixelFormat::A8R8G8B8, PixelFormat::A8L8}, PixelFormat::A4R4G4B4, &PackA4R4G4B4}));

// nth counts calls of failingCall from when FailCall is made; endsProcess expects exactly one
// EndProcess, with code 0.
struct FailureCase {
  const char* name;
  bool sky, flare;          // which pictures exist
  const char* failingCall;  // nullptr: none
  int nth;
  std::vector<std::string> messages;
  bool endsProcess;
};

// Each failure with the pictures loaded at set-up, and prepared ahead for the view.
class SceneFailures : public SceneTest, public ::testing::WithParamInterface<std::tuple<FailureCase, bool>> {};

TEST_P(SceneFailures, ShowTheirMessageAndFailTheSetUp) {
  const auto& [failure, preparedAhead] = GetParam();
  if (failure.sky) WriteSky();
  if (failure.flare) WriteFlare();
  // The plan is set before Prepare and Init, so the nth call is counted among the calls those two
  // make.
  if (failure.failingCall) graphics.recorder().FailCall(failure.failingCall, failure.nth);
  if (preparedAhead) saver.pictures.Prepare({800, 600}, saver.params.dataDir);
  EXPECT_FALSE(Init({800, 600}));
  EXPECT_EQ(messages.messages, failure.messages);
  EXPECT_EQ(messages.exitCodes, failure.endsProcess ? std::vector<int>{0} : std::vector<int>{});
}

// Every failure runs with and without preparation, 11 × 2 = 22 tests. Grid vertices are the first
// vertex buffer created and the glare quad the second, hence nth 1 and 2; "BothMissing" shows only
// the glare message, so set-up stops at the glare before reaching the sky.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFailures,
    ::testing::Combine(::testing::Values(
        FailureCase{"SkyMissing", false, true, nullptr, 0, {kSkyMessage}, false},
        FailureCase{"BothMissing", false, false, nullptr, 0, {kGlareMessage}, false},
        FailureCase{"NoDisplayMode", true, true, "GetAdapterDisplayMode", 1, {}, false},
        FailureCase{"NoDevice", true, true, "CreateDevice", 1, {res::LoadString(res::kNoAccelerator)}, true},
        FailureCase{"SkyImageRefused", true, true, "CreateImageSurface", 1, {kSkyMessage}, false},
        FailureCase{"GridVerticesNotCreated", true, true, "CreateVertexBuffer", 1, {}, false},
        FailureCase{"GridVerticesNotLocked", true, true, "VertexBuffer::Lock", 1, {}, false},
        FailureCase{"GridIndicesNotCreated", true, true, "CreateIndexBuffer", 1, {}, false},
        FailureCase{"GridIndicesNotLocked", true, true, "IndexBuffer::Lock", 1, {}, false},
        FailureCase{"GlareQuadNotCreated", true, true, "CreateVertexBuffer", 2, {}, false},
        FailureCase{"GlareQuadNotLocked", true, true, "VertexBuffer::Lock", 2, {}, false}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<FailureCase, bool>>& info) {
      // Test names get a "PreparedAhead" suffix for the prepared variant.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "PreparedAhead" : "");
    });

TEST_F(SceneResourcesTest, MissingSkyKeepsTheTexturesMadeBeforeIt) {
  WriteFlare();
  // The cloud and glare textures are created before the sky, so a missing sky leaves them in place
  // and only the sky image null.
  EXPECT_FALSE(Init());
  EXPECT_NE(saver.scene.cloudTexture, nullptr);
  EXPECT_NE(saver.scene.glareTexture, nullptr);
  EXPECT_EQ(saver.scene.skyImage, nullptr);
}

TEST_F(SceneResourcesTest, NoTextureFormatEndsTheProcessWithMessage104) {
  WritePictures();
  graphics.config().refusedTextureFormats = {PixelFormat::A8R8G8B8, PixelFormat::A8L8, PixelFormat::A4R4G4B4};
  EXPECT_FALSE(Init());
  EXPECT_EQ(messages.messages, std::vector<std::string>{res::LoadString(res::kNoAlphaTextureFormat)});
  EXPECT_EQ(messages.exitCodes, std::vector<int>{0});
  // Three CreateTexture calls, one per format, show that the cloud texture tried every format and
  // that the set-up stopped before the glare texture.
  EXPECT_EQ(graphics.recorder().Count("CreateTexture"), 3);
  EXPECT_EQ(saver.cloudField.get(), nullptr);
}

TEST_F(SceneResourcesTest, NoGraphicsSystemFailsQuietly) {
  graphics.config().noSystem = true;
  EXPECT_FALSE(Init());
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_TRUE(messages.exitCodes.empty());
}

TEST_F(SceneResourcesTest, OverLongDataPathCountsAsMissingGlare) {
  WritePictures();
  // Replaces the fresh directory path after construction.
  saver.params.dataDir = std::string(kMaxPathChars - 4, 'd');  // "flare.png" no longer fits
  EXPECT_FALSE(Init());
  EXPECT_EQ(messages.messages, std::vector<std::string>{kGlareMessage});
}

TEST_F(SceneResourcesTest, RetryReleasesTheFailedAttemptAndReplacesTheCloudField) {
  WriteFlare();
  // The first attempt fails on the missing sky after making the cloud and glare textures.
  ASSERT_FALSE(Init());
  const CCloudField* firstField = saver.cloudField.get();
  const int texturesMade = graphics.recorder().Count("CreateTexture");  // cloud and glare
  WriteSky();
  ASSERT_TRUE(Init());
  // Every texture from the failed attempt is released, and its device once, before the retry
  // builds new ones.
  EXPECT_EQ(graphics.recorder().Count("Texture::Release"), texturesMade);
  EXPECT_EQ(graphics.recorder().Count("Device::Release"), 1);
  EXPECT_NE(saver.cloudField.get(), firstField);
  EXPECT_NE(graphics.device(), nullptr);
}

TEST_F(SceneResourcesTest, ReleaseSceneReleasesEverythingInOrderAndKeepsTheCloudField) {
  WritePictures();
  ASSERT_TRUE(Init());
  graphics.recorder().ClearCalls();
  // Calls are cleared first, so only the releases made by ReleaseScene are compared.
  ReleaseScene(saver.scene);
  const SceneResources& scene = saver.scene;
  EXPECT_EQ(graphics.recorder().Names(),
            (std::vector<std::string>{"Texture::Release", "Surface::Release", "Texture::Release",
                                      "VertexBuffer::Release", "IndexBuffer::Release", "VertexBuffer::Release",
                                      "Device::Release"}));
  EXPECT_TRUE(!scene.d3d && !scene.device && !scene.cloudTexture && !scene.glareTexture && !scene.skyImage &&
              !scene.gridVertices && !scene.gridIndices && !scene.glareQuad);
  EXPECT_NE(saver.cloudField.get(), nullptr);
}

// A FIFO would block a plain open() until some writer came: the saver would stop answering.
TEST_F(SceneResourcesTest, ASkyThatIsAFifoGetsTheSkyMessageAtOnce) {
  WriteFlare();
  const std::string sky = (dataDir / "sky.jpg").string();
  ASSERT_EQ(::mkfifo(sky.c_str(), 0600), 0);
  // Runs on another thread so that a set-up blocked on the FIFO shows up as a timeout rather than
  // a hung test.
  auto initialised = std::async(std::launch::async, [&] { return Init(); });
  if (initialised.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
    ADD_FAILURE() << "still setting up after 10 s";
    ::close(::open(sky.c_str(), O_WRONLY | O_NONBLOCK));  // a writer lets the blocked open return
  }
  // get() waits for the thread, so the messages are read only after Init has returned.
  EXPECT_FALSE(initialised.get());
  EXPECT_EQ(messages.messages, std::vector<std::string>{kSkyMessage});
}

TEST_F(SceneResourcesTest, LoadSkyImageReturnsNullWhenTheDeviceRefuses) {
  WritePictures();
  ASSERT_TRUE(Init());
  const std::string sky = (dataDir / "sky.jpg").string();
  // Each FailCall fails only the next call of that name, so each pass fails one step of loading
  // the sky while the plans from earlier passes are already used up.
  for (const char* call : {"GetRenderTarget", "Surface::GetDesc", "CreateImageSurface", "Surface::LockRect"}) {
    SCOPED_TRACE(call);
    graphics.recorder().FailCall(call);
    EXPECT_EQ(LoadSkyImage(saver.scene, saver.pictures, sky), nullptr);
  }
  EXPECT_EQ(LoadSkyImage(saver.scene, saver.pictures, (dataDir / "none.jpg").string()), nullptr);
  // With no plans left and the file present, the same call now succeeds.
  EXPECT_NE(LoadSkyImage(saver.scene, saver.pictures, sky), nullptr);
}

}  // namespace
}  // namespace halvarn::testing
