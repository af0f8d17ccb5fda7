// Vertex and index buffers: contents survive later locks, so rewriting positions keeps the
// texture coordinates; draws check their buffers and fail on bad arguments.
#include <gtest/gtest.h>

#include <cstring>

#include "gl_test_support.h"

namespace halvarn::test {
namespace {

struct GridVertex {
  float x, y, z, u, v;
};
constexpr int kSide = 64;

// A quad of grid vertices with identity transforms: positions are clip coordinates.
class GridQuadTest : public testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeDevice({kSide, kSide});
    ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(GridVertex), 0, 0x102, Pool::Default, vertices_), S_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(6 * 2, kUsageWriteOnly, Pool::Managed, indices_), S_OK);
    std::uint8_t* data = nullptr;
    ASSERT_EQ(indices_->Lock(0, 12, &data, 0), S_OK);
    const std::uint16_t list[] = {0, 1, 2, 0, 2, 3};
    std::memcpy(data, list, sizeof list);
    ASSERT_EQ(indices_->Unlock(), S_OK);
    // Red on the left, green on the right.
    texture_ = MakeTexture(*device_, 2, 1, PixelFormat::A8R8G8B8, {0, 0, 255, 255, 0, 255, 0, 255});
  }

  // Writes the quad's positions (left to left + 1 in clip x, full height), and its texture
  // coordinates too when withTexCoords is set; a whole-buffer lock either way.
  void WriteQuad(float left, bool withTexCoords) {
    std::uint8_t* data = nullptr;
    ASSERT_EQ(vertices_->Lock(0, 0, &data, 0), S_OK);
    auto* quad = reinterpret_cast<GridVertex*>(data);
    const float xs[] = {left, left + 1, left + 1, left}, ys[] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      quad[i].x = xs[i], quad[i].y = ys[i], quad[i].z = 0.5f;
      if (withTexCoords) quad[i].u = i == 1 || i == 2 ? 1.0f : 0.0f, quad[i].v = 0.5f;
    }
    ASSERT_EQ(vertices_->Unlock(), S_OK);
  }

  void Draw() {
    auto black = MakeImage(*device_, kSide, kSide, [](int, int) { return Bgrx{0, 0, 0, 0}; });
    CopyToBackBuffer(*device_, *black);
    ASSERT_EQ(device_->SetTexture(0, texture_.get()), S_OK);
    ASSERT_EQ(device_->SetStreamSource(0, vertices_.get(), sizeof(GridVertex)), S_OK);
    ASSERT_EQ(device_->SetIndices(indices_.get(), 0), S_OK);
    ASSERT_EQ(device_->SetVertexShader(0x102), S_OK);
    ASSERT_EQ(device_->BeginScene(), S_OK);
    ASSERT_EQ(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 2), S_OK);
    ASSERT_EQ(device_->EndScene(), S_OK);
  }

  // The red and green bytes along the middle row at the centres of the view's quarters.
  std::vector<int> Quarters() {
    std::vector<int> colours;
    for (int q = 0; q < 4; ++q) {
      const Bgrx p = ReadPixel(*device_, q * kSide / 4 + kSide / 8, kSide / 2);
      colours.push_back(p.r << 8 | p.g);
    }
    return colours;
  }

  std::shared_ptr<Device> device_;
  std::shared_ptr<VertexBuffer> vertices_;
  std::shared_ptr<IndexBuffer> indices_;
  std::shared_ptr<Texture> texture_;
};

constexpr int kRed = 0xFF00, kGreen = 0x00FF;

// Grid vertices carry no colour, so the texture shows unchanged; moving the quad by
// rewriting its positions alone keeps its texture coordinates.
TEST_F(GridQuadTest, RewritingPositionsKeepsTextureCoordinates) {
  WriteQuad(-1, true);
  Draw();
  EXPECT_EQ(Quarters(), (std::vector{kRed, kGreen, 0, 0}));
  WriteQuad(0, false);
  Draw();
  EXPECT_EQ(Quarters(), (std::vector{0, 0, kRed, kGreen}));
}

TEST_F(GridQuadTest, PartialLocksSeeEarlierContents) {
  WriteQuad(-1, true);
  std::uint8_t* data = nullptr;
  ASSERT_EQ(vertices_->Lock(sizeof(GridVertex) + 12, 8, &data, 0), S_OK);  // u, v of vertex 1
  float uv[2];
  std::memcpy(uv, data, sizeof uv);
  EXPECT_EQ(uv[0], 1.0f);
  EXPECT_EQ(uv[1], 0.5f);
  ASSERT_EQ(vertices_->Unlock(), S_OK);
  ASSERT_EQ(indices_->Lock(4, 0, &data, 0), S_OK);  // from index 2 to the end
  std::uint16_t index;
  std::memcpy(&index, data, 2);
  EXPECT_EQ(index, 2);
  ASSERT_EQ(indices_->Unlock(), S_OK);
}

TEST_F(GridQuadTest, BadDrawsFail) {
  WriteQuad(-1, true);
  Draw();
  std::shared_ptr<IndexBuffer> wild;
  std::uint8_t* data = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(6, 0, Pool::Managed, wild), S_OK);
  ASSERT_EQ(wild->Lock(0, 0, &data, 0), S_OK);
  const std::uint16_t outOfRange[] = {0, 1, 4};
  std::memcpy(data, outOfRange, sizeof outOfRange);
  ASSERT_EQ(wild->Unlock(), S_OK);

  const auto drawList = [&](std::uint32_t start, std::uint32_t count) {
    return device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, start, count);
  };
  EXPECT_LT(drawList(0, 2), 0);  // outside a scene
  ASSERT_EQ(device_->BeginScene(), S_OK);
  EXPECT_LT(drawList(0, 0), 0);
  EXPECT_LT(drawList(0, 3), 0);  // more indices than the buffer holds
  EXPECT_LT(drawList(4, 1), 0);
  EXPECT_LT(device_->DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2), 0);  // 5 vertices of 4
  EXPECT_LT(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 0xFFFFFFFF), 0);

  ASSERT_EQ(device_->SetIndices(wild.get(), 0), S_OK);
  EXPECT_LT(drawList(0, 1), 0);  // index 4 of 4 vertices
  ASSERT_EQ(device_->SetIndices(indices_.get(), 1), S_OK);
  EXPECT_LT(drawList(0, 2), 0);  // the base vertex pushes index 3 past the end
  ASSERT_EQ(device_->SetIndices(nullptr, 0), S_OK);
  EXPECT_LT(drawList(0, 2), 0);
  ASSERT_EQ(device_->SetIndices(indices_.get(), 0), S_OK);

  ASSERT_EQ(vertices_->Lock(0, 0, &data, 0), S_OK);
  EXPECT_LT(drawList(0, 2), 0);  // still being written
  ASSERT_EQ(vertices_->Unlock(), S_OK);
  ASSERT_EQ(device_->SetStreamSource(0, vertices_.get(), 12), S_OK);
  EXPECT_LT(drawList(0, 2), 0);  // stride shorter than a vertex
  EXPECT_LT(device_->SetStreamSource(1, vertices_.get(), 20), 0);
  EXPECT_LT(device_->SetStreamSource(0, vertices_.get(), 0), 0);
  ASSERT_EQ(device_->SetStreamSource(0, nullptr, 0), S_OK);
  EXPECT_LT(drawList(0, 2), 0);
  ASSERT_EQ(device_->SetStreamSource(0, vertices_.get(), 20), S_OK);
  EXPECT_LT(device_->SetVertexShader(0x142), 0);
  EXPECT_EQ(drawList(0, 2), S_OK);
  EXPECT_EQ(device_->EndScene(), S_OK);

  auto other = MakeDevice({8, 8});
  EXPECT_LT(other->SetStreamSource(0, vertices_.get(), 20), 0);
  EXPECT_LT(other->SetIndices(indices_.get(), 0), 0);
  EXPECT_LT(other->SetTexture(0, texture_.get()), 0);
}

TEST(Buffers, BadArgumentsFail) {
  auto device = MakeDevice({8, 8});
  std::shared_ptr<VertexBuffer> vertices;
  std::shared_ptr<IndexBuffer> indices;
  EXPECT_LT(device->CreateVertexBuffer(0, 0, 0x102, Pool::Default, vertices), 0);
  EXPECT_LT(device->CreateVertexBuffer(0xFFFFFFFF, 0, 0x102, Pool::Default, vertices), 0);
  EXPECT_LT(device->CreateIndexBuffer(0, 0, Pool::Managed, indices), 0);
  EXPECT_LT(device->CreateIndexBuffer(0xFFFFFFFF, 0, Pool::Managed, indices), 0);
  EXPECT_EQ(vertices, nullptr);
  EXPECT_EQ(indices, nullptr);

  ASSERT_EQ(device->CreateVertexBuffer(40, 0, 0x102, Pool::Default, vertices), S_OK);
  std::uint8_t* data = nullptr;
  EXPECT_LT(vertices->Lock(0, 0, nullptr, 0), 0);
  EXPECT_LT(vertices->Lock(40, 0, &data, 0), 0);
  EXPECT_LT(vertices->Lock(20, 21, &data, 0), 0);
  EXPECT_LT(vertices->Lock(0xFFFFFFF0, 0x20, &data, 0), 0);
  EXPECT_LT(vertices->Unlock(), 0);
  ASSERT_EQ(vertices->Lock(20, 20, &data, 0), S_OK);
  EXPECT_LT(vertices->Lock(0, 0, &data, 0), 0);
  EXPECT_EQ(vertices->Unlock(), S_OK);
  EXPECT_LT(vertices->Unlock(), 0);
}

}  // namespace
}  // namespace halvarn::test
