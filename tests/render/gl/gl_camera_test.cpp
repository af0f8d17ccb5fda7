// The scene's camera on real OpenGL: row-vector transforms put known world points at the
// pixels the look-at and perspective matrices predict, and depth clips at 0..1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gl_test_support.h"

namespace halvarn::test {
namespace {

constexpr int kSide = 256;
constexpr float kNear = 0.0001f, kFar = 100000.0f;

struct Vec3 {
  float x, y, z;
};

// Eye (0, -1, 1) looking at the origin with up (0, 0, 1), left-handed, rows as in the
// row-vector convention: (−1, 0, 0, 0), (0, √½, √½, 0), (0, √½, −√½, 0), (0, 0, √2, 1).
Matrix View() {
  const float h = std::sqrt(0.5f);
  return {{{-1, 0, 0, 0}, {0, h, h, 0}, {0, h, -h, 0}, {0, 0, std::sqrt(2.0f), 1}}};
}

// Vertical field of view π/4, aspect 1, depth 0 at the near plane and 1 at the far plane.
Matrix Projection() {
  const float c = 1.0f / std::tan(0.7853982f / 2), q = kFar / (kFar - kNear);
  return {{{c, 0, 0, 0}, {0, c, 0, 0}, {0, 0, q, 1}, {0, 0, -kNear * q, 0}}};
}

Matrix Identity() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

class CameraTest : public testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeDevice({kSide, kSide});
    ASSERT_EQ(device_->SetTransform(TransformType::World, Identity()), S_OK);
    ASSERT_EQ(device_->SetTransform(TransformType::View, View()), S_OK);
    ASSERT_EQ(device_->SetTransform(TransformType::Projection, Projection()), S_OK);
    white_ = MakeTexture(*device_, 1, 1, PixelFormat::A8R8G8B8, {255, 255, 255, 255});
  }

  // Draws a white quad with the corners centre ± a ± b over a black back buffer.
  void DrawWorldQuad(Vec3 centre, Vec3 a, Vec3 b) {
    auto black = MakeImage(*device_, kSide, kSide, [](int, int) { return Bgrx{0, 0, 0, 0}; });
    CopyToBackBuffer(*device_, *black);
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    float quad[4][5];
    for (int i = 0; i < 4; ++i) {
      const float s = signs[i][0], t = signs[i][1];
      const float corner[5] = {centre.x + s * a.x + t * b.x, centre.y + s * a.y + t * b.y,
                               centre.z + s * a.z + t * b.z, 0.5f, 0.5f};
      std::memcpy(quad[i], corner, sizeof corner);
    }
    const std::uint16_t list[] = {0, 1, 2, 0, 2, 3};
    std::shared_ptr<VertexBuffer> vertices;
    std::shared_ptr<IndexBuffer> indices;
    std::uint8_t* data = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof quad, 0, 0x102, Pool::Default, vertices), S_OK);
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, quad, sizeof quad);
    ASSERT_EQ(vertices->Unlock(), S_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(sizeof list, 0, Pool::Managed, indices), S_OK);
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), S_OK);
    std::memcpy(data, list, sizeof list);
    ASSERT_EQ(indices->Unlock(), S_OK);

    ASSERT_EQ(device_->SetTexture(0, white_.get()), S_OK);
    ASSERT_EQ(device_->SetStreamSource(0, vertices.get(), 20), S_OK);
    ASSERT_EQ(device_->SetIndices(indices.get(), 0), S_OK);
    ASSERT_EQ(device_->SetVertexShader(0x102), S_OK);
    ASSERT_EQ(device_->BeginScene(), S_OK);
    ASSERT_EQ(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 2), S_OK);
    ASSERT_EQ(device_->EndScene(), S_OK);
  }

  // Lit pixels and their centre (pixel centres at +0.5).
  struct Blob {
    int count = 0;
    double x = 0, y = 0;
  };
  Blob Lit() {
    Blob blob;
    const std::vector<Bgrx> pixels = ReadBack(*device_, {0, 0, kSide, kSide});
    for (int i = 0; i < kSide * kSide; ++i) {
      if (pixels[i].g < 128) continue;
      ++blob.count;
      blob.x += i % kSide + 0.5;
      blob.y += i / kSide + 0.5;
    }
    if (blob.count > 0) blob.x /= blob.count, blob.y /= blob.count;
    return blob;
  }

  std::shared_ptr<Device> device_;
  std::shared_ptr<Texture> white_;
};

// Small squares lying in the cloud plane y = 3. Where they land, worked out by hand:
// (0, 3, −3) is where the view's centre meets the plane; (−1, 3, −3) is 1 to the right at
// view depth 4√2, so x = (1 + 2.4142 / 5.6569) / 2 × 256 = 182.6; (0, 3, −2) is √½ up at
// depth 5√½ + √2, so y = (1 − 2.4142 × 0.7071 / 4.9497) / 2 × 256 = 83.9.
TEST_F(CameraTest, WorldPointsLandWhereTheMatricesPutThem) {
  const struct {
    Vec3 point;
    double x, y;
  } cases[] = {{{0, 3, -3}, 128.0, 128.0}, {{-1, 3, -3}, 182.6, 128.0}, {{0, 3, -2}, 128.0, 83.9}};
  for (const auto& c : cases) {
    DrawWorldQuad(c.point, {0.05f, 0, 0}, {0, 0, 0.05f});
    const Blob blob = Lit();
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
    EXPECT_GT(blob.count, 4);
    EXPECT_NEAR(blob.x, c.x, 0.75);
    EXPECT_NEAR(blob.y, c.y, 0.75);
  }
}

// A square facing the eye on its line of sight, wide enough to fill the view: behind the
// near plane depth is below 0 and nothing shows; just beyond it everything does.
TEST_F(CameraTest, DepthClipsAtTheNearPlane) {
  const float h = std::sqrt(0.5f);
  const Vec3 forward{0, h, -h}, right{-1, 0, 0}, up{0, h, h};
  for (const auto& [distance, shown] : {std::pair{0.75f * kNear, false}, {2.0f * kNear, true}}) {
    const Vec3 centre{0, -1 + forward.y * distance, 1 + forward.z * distance};
    const Vec3 a{right.x * distance, 0, 0}, b{0, up.y * distance, up.z * distance};
    DrawWorldQuad(centre, a, b);
    EXPECT_EQ(Lit().count, shown ? kSide * kSide : 0) << distance;
  }
}

}  // namespace
}  // namespace halvarn::test
