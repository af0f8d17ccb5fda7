// Image surfaces and the copies between surfaces: when a device's pending reads run, the copy
// checks' results and their order, and rows copied byte for byte within the range asked.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "render/image_surface.h"
#include "render/surface_copies.h"

namespace halvarn::test {
namespace {

struct CountedReads final : PendingReads {
  explicit CountedReads(int& runs, bool pending = false) : runs(runs), pending(pending) {}
  void RunPendingReads() override { ++runs; }
  bool HasPendingReads() const override { return pending; }
  int& runs;
  bool pending;
};

std::shared_ptr<ImageSurface> MakeImage(std::uint32_t width, std::uint32_t height, std::unique_ptr<PendingReads> hook,
                                        PixelAdoption adoption = PixelAdoption::Refused) {
  std::shared_ptr<Surface> made;
  EXPECT_EQ(ImageSurface::Create(width, height, PixelFormat::X8R8G8B8, std::move(hook), made, adoption), S_OK);
  return std::dynamic_pointer_cast<ImageSurface>(made);
}

// Pixels of that size and format, every byte the given value.
StoredLevel Filled(SurfaceDesc desc, std::uint8_t value) {
  const std::size_t bytes = std::size_t{desc.width} * desc.height * BytesPerPixel(desc.format);
  StoredLevel level{desc, AllocatePixelBlock(bytes)};
  std::memset(level.bytes.get(), value, bytes);
  return level;
}

// Reads run before every change of the pixels (a writable lock, a copy into them) and for
// nothing else: not a read-only lock, not a second lock that is refused.
TEST(ImageSurfaceTest, PendingReadsRunBeforeEachChangeAndOnlyThen) {
  int runs = 0;
  const std::shared_ptr<ImageSurface> image = MakeImage(4, 4, std::make_unique<CountedReads>(runs));
  ASSERT_NE(image, nullptr);
  LockedRect locked;

  ASSERT_EQ(image->LockRect(locked, nullptr, kLockReadOnly), S_OK);
  EXPECT_EQ(image->LockRect(locked, nullptr, 0), E_INVALIDCALL);
  ASSERT_EQ(image->UnlockRect(), S_OK);
  EXPECT_EQ(runs, 0) << "read-only lock, then a refused one";

  const Rect corner{2, 2, 4, 4};
  ASSERT_EQ(image->LockRect(locked, &corner, 0), S_OK);
  EXPECT_EQ(runs, 1) << "writable lock";
  EXPECT_EQ(image->LockRect(locked, nullptr, 0), E_INVALIDCALL);
  EXPECT_EQ(runs, 1) << "a second lock changes nothing";
  ASSERT_EQ(image->UnlockRect(), S_OK);

  const std::uint64_t before = image->Pixels().ContentStamp();
  EXPECT_EQ(&image->PixelsToOverwrite(), &image->Pixels());
  EXPECT_EQ(runs, 2) << "copy into it";
  EXPECT_NE(image->Pixels().ContentStamp(), before) << "a copy into it is a change of content";

  // Without a hook the same calls just work.
  const std::shared_ptr<ImageSurface> plain = MakeImage(4, 4, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Hook(), nullptr);
  ASSERT_EQ(plain->LockRect(locked, nullptr, 0), S_OK);
  ASSERT_EQ(plain->UnlockRect(), S_OK);
  plain->PixelsToOverwrite();
}

// A surface granted adoption takes the bytes themselves as a change of content, running no
// reads; every refusal takes nothing, so the caller still has them for a lock.
TEST(ImageSurfaceTest, AdoptsPixelsOfItsOwnSizeAndFormatWhenNothingReadsThem) {
  const SurfaceDesc own{PixelFormat::X8R8G8B8, 6, 4};
  int runs = 0;
  const std::shared_ptr<ImageSurface> image =
      MakeImage(6, 4, std::make_unique<CountedReads>(runs), PixelAdoption::Taken);
  StoredLevel pixels = Filled(own, 0x5A);
  const std::uint8_t* block = pixels.bytes.get();
  const std::uint64_t before = image->Pixels().ContentStamp();
  ASSERT_EQ(image->AdoptPixels(pixels), S_OK);
  EXPECT_EQ(pixels.bytes, nullptr);
  EXPECT_EQ(image->Pixels().PixelAt(0, 0), block);
  EXPECT_NE(image->Pixels().ContentStamp(), before);
  EXPECT_EQ(runs, 0);
  LockedRect locked;
  ASSERT_EQ(image->LockRect(locked, nullptr, kLockReadOnly), S_OK);
  EXPECT_EQ(locked.bits[4 * 6 * 4 - 1], 0x5A) << "the last byte, through a lock";
  ASSERT_EQ(image->UnlockRect(), S_OK);

  struct Case {
    const char* what;
    SurfaceDesc offered;
    PixelAdoption adoption;
    bool pendingReads, locked, noBytes;
    HRESULT expected;
  };
  const Case cases[] = {
      {"not granted (as on the OpenGL device)", own, PixelAdoption::Refused, false, false, false, E_NOTAVAILABLE},
      {"narrower", {PixelFormat::X8R8G8B8, 5, 4}, PixelAdoption::Taken, false, false, false, E_INVALIDCALL},
      {"shorter", {PixelFormat::X8R8G8B8, 6, 3}, PixelAdoption::Taken, false, false, false, E_INVALIDCALL},
      {"another format", {PixelFormat::A8R8G8B8, 6, 4}, PixelAdoption::Taken, false, false, false, E_INVALIDCALL},
      {"read by recorded work", own, PixelAdoption::Taken, true, false, false, E_INVALIDCALL},
      {"locked", own, PixelAdoption::Taken, false, true, false, E_INVALIDCALL},
      {"no bytes", own, PixelAdoption::Taken, false, false, true, E_INVALIDCALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int caseRuns = 0;
    const std::shared_ptr<ImageSurface> target =
        MakeImage(6, 4, std::make_unique<CountedReads>(caseRuns, c.pendingReads), c.adoption);
    const std::uint8_t* ownBytes = target->Pixels().PixelAt(0, 0);
    if (c.locked) ASSERT_EQ(target->LockRect(locked, nullptr, kLockReadOnly), S_OK);
    StoredLevel offered = Filled(c.offered, 0x5A);
    if (c.noBytes) offered.bytes.reset();
    const std::uint8_t* offeredBytes = offered.bytes.get();
    EXPECT_EQ(target->AdoptPixels(offered), c.expected);
    EXPECT_EQ(offered.bytes.get(), offeredBytes) << "nothing taken";
    EXPECT_EQ(target->Pixels().PixelAt(0, 0), ownBytes);
    EXPECT_EQ(caseRuns, 0);
  }
}

TEST(SurfaceCopiesTest, ChecksGiveTheirResultsInOrder) {
  const CopyEnd image{{PixelFormat::X8R8G8B8, 16, 8}, false};
  const CopyEnd back{{PixelFormat::X8R8G8B8, 16, 8}, true};
  const CopyEnd grey{{PixelFormat::A8L8, 16, 8}, false};
  const CopyEnd greyBack{{PixelFormat::A8L8, 16, 8}, true};
  const Rect inside{0, 0, 4, 4}, empty{2, 2, 2, 4}, outside{14, 0, 18, 4};
  const Point origin{}, negative{-1, 0}, lastFit{12, 4}, pastRight{13, 0};
  // Near the top of 32 bits: the far edge must not wrap back inside.
  const Point wrapping{std::numeric_limits<std::int32_t>::max() - 1, 0};
  struct Case {
    const char* what;
    const CopyEnd& from;
    const CopyEnd& to;
    const Rect* rects;
    std::uint32_t count;
    const Point* points;
    HRESULT expected;
  };
  const Case cases[] = {
      {"whole image", image, back, nullptr, 0, nullptr, S_OK},
      {"to the last place it fits", back, image, &inside, 1, &lastFit, S_OK},
      {"formats differ, before two back buffers", greyBack, back, nullptr, 0, nullptr, E_INVALIDCALL},
      {"formats differ", grey, image, nullptr, 0, nullptr, E_INVALIDCALL},
      {"count without rectangles", image, back, nullptr, 1, nullptr, E_INVALIDCALL},
      {"two back buffers", back, back, nullptr, 0, nullptr, E_NOTAVAILABLE},
      {"empty rectangle", image, back, &empty, 1, nullptr, E_INVALIDCALL},
      {"rectangle past the source", image, back, &outside, 1, &origin, E_INVALIDCALL},
      {"point before the destination", image, back, &inside, 1, &negative, E_INVALIDCALL},
      {"point past the destination", image, back, &inside, 1, &pastRight, E_INVALIDCALL},
      {"point that would wrap", image, back, &inside, 1, &wrapping, E_INVALIDCALL},
  };
  std::vector<SurfaceCopy> copies;
  for (const Case& c : cases) {
    EXPECT_EQ(PlanSurfaceCopies(c.from, c.to, c.rects, c.count, c.points, copies), c.expected) << c.what;
  }

  // The whole source to the corner; rectangles without points to their own place.
  ASSERT_EQ(PlanSurfaceCopies(image, back, nullptr, 0, nullptr, copies), S_OK);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].from.right, 16);
  EXPECT_EQ(copies[0].from.bottom, 8);
  EXPECT_EQ(copies[0].to.x, 0);
  const Rect two[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  ASSERT_EQ(PlanSurfaceCopies(image, back, two, 2, nullptr, copies), S_OK);
  ASSERT_EQ(copies.size(), 2u) << "the earlier call's copies are gone";
  EXPECT_EQ(copies[1].to.x, 5);
  EXPECT_EQ(copies[1].to.y, 6);
}

// Every pixel its own value; rows read back as they stand.
PixelStore Numbered(std::uint32_t width, std::uint32_t height, std::uint32_t first) {
  PixelStore pixels;
  EXPECT_EQ(pixels.Allocate(width, height, PixelFormat::X8R8G8B8), S_OK);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t value = first + y * width + x;
      std::memcpy(pixels.PixelAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)), &value, 4);
    }
  }
  return pixels;
}

std::uint32_t At(const PixelStore& pixels, std::int32_t x, std::int32_t y) {
  std::uint32_t value;
  std::memcpy(&value, pixels.PixelAt(x, y), 4);
  return value;
}

// A copy run over a band of destination rows writes those rows of it and nothing else,
// whether it goes row by row (an inner rectangle) or in one stretch (whole packed rows).
TEST(SurfaceCopiesTest, RowsCopyOnlyTheBandAskedByteForByte) {
  const PixelStore source = Numbered(4, 4, 100);
  struct Case {
    const char* what;
    SurfaceCopy copy;
  };
  const Case cases[] = {
      {"inner rectangle, moved", {{1, 1, 3, 4}, {2, 0}}},
      {"whole rows", {{0, 0, 4, 4}, {0, 0}}},
  };
  for (const Case& c : cases) {
    PixelStore destination = Numbered(4, 4, 0);
    const PixelStore untouched = Numbered(4, 4, 0);
    CopySurfaceRows(source, destination, c.copy, 1, 3);
    for (std::int32_t y = 0; y < 4; ++y) {
      for (std::int32_t x = 0; x < 4; ++x) {
        const bool written = y >= 1 && y < 3 && x >= c.copy.to.x && x < c.copy.to.x + (c.copy.from.right - c.copy.from.left) &&
                             y >= c.copy.to.y && y < c.copy.to.y + (c.copy.from.bottom - c.copy.from.top);
        const std::uint32_t expected =
            written ? At(source, c.copy.from.left + x - c.copy.to.x, c.copy.from.top + y - c.copy.to.y) : At(untouched, x, y);
        EXPECT_EQ(At(destination, x, y), expected) << c.what << " at " << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace halvarn::test
