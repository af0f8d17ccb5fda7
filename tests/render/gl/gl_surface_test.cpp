// Image surfaces and rectangle copies: the sky goes onto the back buffer and comes back
// byte for byte, blending leaves the fourth byte alone, and bad copies and locks fail.
#include <gtest/gtest.h>

#include <cstring>

#include "gl_test_support.h"
#include "render/image_surface.h"

namespace halvarn::test {
namespace {

constexpr int kWidth = 50, kHeight = 30;  // odd sizes catch pitch and row-order slips

// Every byte different from its neighbours, the fourth included.
Bgrx Pattern(int x, int y) {
  const auto v = static_cast<std::uint8_t>(x * 7 + y * 13);
  return {v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v * 3), static_cast<std::uint8_t>(255 - v)};
}

class SkyCopyTest : public testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeDevice({kWidth, kHeight});
    ASSERT_NE(device_, nullptr);
    sky_ = MakeImage(*device_, kWidth, kHeight, Pattern);
    ASSERT_NE(sky_, nullptr);
    CopyToBackBuffer(*device_, *sky_);
  }
  std::shared_ptr<Device> device_;
  std::shared_ptr<Surface> sky_;
};

TEST_F(SkyCopyTest, WholeCopyReadsBackByteExact) {
  const std::vector<Bgrx> back = ReadBack(*device_, {0, 0, kWidth, kHeight});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(back[y * kWidth + x], Pattern(x, y)) << x << "," << y;
  }
}

// The sun measurement's read-back: a sub-rectangle of the back buffer into a small image
// at a destination point, leaving the rest of that image as it was.
TEST_F(SkyCopyTest, SubRectangleLandsAtTheDestinationPoint) {
  std::shared_ptr<Surface> backBuffer, small;
  ASSERT_EQ(device_->GetRenderTarget(backBuffer), S_OK);
  ASSERT_EQ(device_->CreateImageSurface(20, 16, PixelFormat::X8R8G8B8, small), S_OK);
  // A new image's pixels are undefined: what was there before the copy is set here.
  const Bgrx before{1, 2, 3, 4};
  LockedRect filling;
  ASSERT_EQ(small->LockRect(filling, nullptr, 0), S_OK);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 20; ++x) std::memcpy(filling.bits + y * filling.pitch + 4 * x, &before, 4);
  }
  ASSERT_EQ(small->UnlockRect(), S_OK);
  const Rect source{7, 5, 20, 17};
  const Point at{3, 2};
  ASSERT_EQ(device_->CopyRects(backBuffer.get(), &source, 1, small.get(), &at), S_OK);

  LockedRect locked;
  ASSERT_EQ(small->LockRect(locked, nullptr, kLockReadOnly | kLockNoSysLock | kLockNoDirtyUpdate), S_OK);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 20; ++x) {
      Bgrx got;
      std::memcpy(&got, locked.bits + y * locked.pitch + 4 * x, 4);
      const int sx = x - at.x + source.left, sy = y - at.y + source.top;
      const bool inside = sx >= source.left && sx < source.right && sy >= source.top && sy < source.bottom;
      ASSERT_EQ(got, inside ? Pattern(sx, sy) : before) << x << "," << y;
    }
  }
  EXPECT_EQ(small->UnlockRect(), S_OK);
}

// Blending changes colour but the fourth byte stays the sky's.
TEST_F(SkyCopyTest, BlendedDrawKeepsTheFourthByte) {
  auto texture = MakeTexture(*device_, 1, 1, PixelFormat::A8R8G8B8, {255, 255, 255, 128});
  DrawQuad(*device_, texture.get(), {0, 0, kWidth, kHeight}, 0xFFFFFFFF, kFilterPoint, true);
  const std::vector<Bgrx> back = ReadBack(*device_, {0, 0, kWidth, kHeight});
  int changed = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      ASSERT_EQ(back[y * kWidth + x].x, Pattern(x, y).x) << x << "," << y;
      changed += back[y * kWidth + x].b != Pattern(x, y).b;
    }
  }
  EXPECT_GT(changed, kWidth * kHeight / 2);
}

// A different picture for the same pixels, fourth byte included.
Bgrx Other(int x, int y) {
  const Bgrx p = Pattern(x, y);
  return {static_cast<std::uint8_t>(p.r ^ 0x5A), p.b, static_cast<std::uint8_t>(p.g + 40), static_cast<std::uint8_t>(~p.x)};
}

template <class PixelFn>
void ExpectBackBuffer(Device& device, PixelFn expected) {
  const std::vector<Bgrx> back = ReadBack(device, {0, 0, kWidth, kHeight});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(back[y * kWidth + x], expected(x, y)) << x << "," << y;
  }
}

// An unchanged image copied again is served from a copy kept on the GPU; every way of
// changing the image (a writable lock, a copy into it) must reach the back buffer, with all
// four bytes although the blended draw in between leaves the fourth one masked.
TEST_F(SkyCopyTest, RepeatedCopiesFollowEveryChangeOfTheImage) {
  auto veil = MakeTexture(*device_, 1, 1, PixelFormat::A8R8G8B8, {255, 255, 255, 128});
  const Rect changed{11, 4, 37, 23};
  const auto inChanged = [&](int x, int y) {
    return x >= changed.left && x < changed.right && y >= changed.top && y < changed.bottom;
  };
  const auto recopy = [&](auto expected) {
    DrawQuad(*device_, veil.get(), {0, 0, kWidth, kHeight}, 0xFFFFFFFF, kFilterPoint, true);
    CopyToBackBuffer(*device_, *sky_);
    ExpectBackBuffer(*device_, expected);
  };
  for (int round = 0; round < 2; ++round) recopy(Pattern);

  LockedRect locked;
  ASSERT_EQ(sky_->LockRect(locked, &changed, 0), S_OK);
  for (int y = changed.top; y < changed.bottom; ++y) {
    for (int x = changed.left; x < changed.right; ++x) {
      const Bgrx p = Other(x, y);
      std::memcpy(locked.bits + (y - changed.top) * locked.pitch + 4 * (x - changed.left), &p, 4);
    }
  }
  ASSERT_EQ(sky_->UnlockRect(), S_OK);
  const auto locked1 = [&](int x, int y) { return inChanged(x, y) ? Other(x, y) : Pattern(x, y); };
  for (int round = 0; round < 3; ++round) recopy(locked1);

  auto other = MakeImage(*device_, kWidth, kHeight, Other);
  ASSERT_EQ(device_->CopyRects(other.get(), nullptr, 0, sky_.get(), nullptr), S_OK);
  for (int round = 0; round < 2; ++round) recopy(Other);
}

// Several rectangles of one image to other places on the back buffer, first uploaded, then
// from the GPU copy; the rest of the back buffer keeps the sky.
TEST_F(SkyCopyTest, SubRectanglesOntoTheBackBufferLandAtTheirPoints) {
  auto other = MakeImage(*device_, kWidth, kHeight, Other);
  std::shared_ptr<Surface> backBuffer;
  ASSERT_EQ(device_->GetRenderTarget(backBuffer), S_OK);
  const Rect rects[] = {{7, 5, 20, 17}, {0, 21, 50, 30}};
  const Point points[] = {{30, 1}, {0, 18}};
  const auto expected = [&](int x, int y) {
    for (int i = 0; i < 2; ++i) {
      const int sx = x - points[i].x + rects[i].left, sy = y - points[i].y + rects[i].top;
      if (sx >= rects[i].left && sx < rects[i].right && sy >= rects[i].top && sy < rects[i].bottom) return Other(sx, sy);
    }
    return Pattern(x, y);
  };
  for (int round = 0; round < 3; ++round) {
    CopyToBackBuffer(*device_, *sky_);
    ASSERT_EQ(device_->CopyRects(other.get(), rects, 2, backBuffer.get(), points), S_OK);
    ExpectBackBuffer(*device_, expected);
  }
}

TEST(ImageSurfaces, MemoryCopyAndLockedSubRectangle) {
  auto device = MakeDevice({8, 8});
  auto source = MakeImage(*device, 10, 6, Pattern);
  std::shared_ptr<Surface> destination;
  ASSERT_EQ(device->CreateImageSurface(10, 6, PixelFormat::X8R8G8B8, destination), S_OK);
  const Rect rects[] = {{0, 0, 2, 2}, {5, 3, 10, 6}};
  const Point points[] = {{8, 4}, {0, 0}};
  ASSERT_EQ(device->CopyRects(source.get(), rects, 2, destination.get(), points), S_OK);

  LockedRect locked;
  const Rect corner{8, 4, 10, 6};
  ASSERT_EQ(destination->LockRect(locked, &corner, 0), S_OK);
  EXPECT_EQ(locked.pitch, 40);
  Bgrx got;
  std::memcpy(&got, locked.bits + locked.pitch + 4, 4);  // (9, 5) came from (1, 1)
  EXPECT_EQ(got, Pattern(1, 1));
  ASSERT_EQ(destination->UnlockRect(), S_OK);
  ASSERT_EQ(destination->LockRect(locked, nullptr, 0), S_OK);
  std::memcpy(&got, locked.bits + 2 * locked.pitch + 4 * 4, 4);  // (4, 2) came from (9, 5)
  EXPECT_EQ(got, Pattern(9, 5));
  ASSERT_EQ(destination->UnlockRect(), S_OK);
}

TEST(ImageSurfaces, BadArgumentsFail) {
  auto device = MakeDevice({16, 16});
  auto other = MakeDevice({16, 16});
  std::shared_ptr<Surface> backBuffer, otherBackBuffer, image, small, grey;
  ASSERT_EQ(device->GetRenderTarget(backBuffer), S_OK);
  ASSERT_EQ(other->GetRenderTarget(otherBackBuffer), S_OK);
  ASSERT_EQ(device->CreateImageSurface(16, 16, PixelFormat::X8R8G8B8, image), S_OK);
  ASSERT_EQ(device->CreateImageSurface(4, 4, PixelFormat::X8R8G8B8, small), S_OK);
  ASSERT_EQ(device->CreateImageSurface(16, 16, PixelFormat::A8L8, grey), S_OK);

  std::shared_ptr<Surface> none;
  EXPECT_LT(device->CreateImageSurface(0, 16, PixelFormat::X8R8G8B8, none), 0);
  EXPECT_LT(device->CreateImageSurface(100000, 100000, PixelFormat::X8R8G8B8, none), 0);
  EXPECT_LT(device->CreateImageSurface(16, 16, PixelFormat::Unknown, none), 0);
  EXPECT_EQ(none, nullptr);

  const Rect inside{0, 0, 4, 4}, outside{14, 0, 18, 4}, empty{2, 2, 2, 4};
  const Point farPoint{13, 0};
  EXPECT_LT(device->CopyRects(nullptr, nullptr, 0, backBuffer.get(), nullptr), 0);
  EXPECT_LT(device->CopyRects(image.get(), nullptr, 0, nullptr, nullptr), 0);
  EXPECT_LT(device->CopyRects(grey.get(), nullptr, 0, backBuffer.get(), nullptr), 0);    // formats differ
  EXPECT_LT(device->CopyRects(image.get(), nullptr, 0, small.get(), nullptr), 0);        // too big for it
  EXPECT_LT(device->CopyRects(image.get(), nullptr, 1, backBuffer.get(), nullptr), 0);   // count without rects
  EXPECT_LT(device->CopyRects(backBuffer.get(), &outside, 1, image.get(), nullptr), 0);
  EXPECT_LT(device->CopyRects(backBuffer.get(), &empty, 1, image.get(), nullptr), 0);
  EXPECT_LT(device->CopyRects(backBuffer.get(), &inside, 1, small.get(), &farPoint), 0);
  EXPECT_LT(device->CopyRects(image.get(), nullptr, 0, image.get(), nullptr), 0);        // onto itself
  EXPECT_LT(device->CopyRects(backBuffer.get(), nullptr, 0, backBuffer.get(), nullptr), 0);
  EXPECT_LT(device->CopyRects(image.get(), nullptr, 0, otherBackBuffer.get(), nullptr), 0);
  // An image surface carrying a device's pending reads is the software device's, not this one's.
  struct NoReads final : PendingReads {
    void RunPendingReads() override {}
    bool HasPendingReads() const override { return false; }
  };
  std::shared_ptr<Surface> softImage;
  ASSERT_EQ(ImageSurface::Create(16, 16, PixelFormat::X8R8G8B8, std::make_unique<NoReads>(), softImage), S_OK);
  EXPECT_LT(device->CopyRects(softImage.get(), nullptr, 0, backBuffer.get(), nullptr), 0);
  EXPECT_LT(device->CopyRects(backBuffer.get(), nullptr, 0, softImage.get(), nullptr), 0);

  LockedRect locked;
  EXPECT_LT(backBuffer->LockRect(locked, nullptr, 0), 0);
  EXPECT_LT(image->LockRect(locked, &outside, 0), 0);
  EXPECT_LT(image->LockRect(locked, &empty, 0), 0);
  EXPECT_LT(image->UnlockRect(), 0);
  ASSERT_EQ(image->LockRect(locked, &inside, 0), S_OK);
  EXPECT_LT(image->LockRect(locked, nullptr, 0), 0);
  EXPECT_LT(device->CopyRects(image.get(), nullptr, 0, backBuffer.get(), nullptr), 0);  // locked
  EXPECT_EQ(image->UnlockRect(), S_OK);
  EXPECT_EQ(device->CopyRects(image.get(), nullptr, 0, backBuffer.get(), nullptr), S_OK);
}

}  // namespace
}  // namespace halvarn::test
