// Measuring the sun's cover each frame and fading the glare with it.
#include "render/sun_glare.h"

#include <cmath>

namespace halvarn {

namespace {
// Both read-backs in MeasureSunCover lock with these flags; neither one writes to the bytes it
// gets.
constexpr std::uint32_t kReadBackLock = kLockReadOnly | kLockNoSysLock | kLockNoDirtyUpdate;
}  // namespace

Rect SunRect(const SurfaceDesc& backBuffer) {
  const std::uint32_t width = backBuffer.width;
  const std::uint32_t height = backBuffer.height;
  // Integer division truncates each edge. For an 800 × 600 back buffer, the rectangle runs from 80
  // to 152 across and from 66 to 144 down.
  return {static_cast<std::int32_t>(width * 10 / 100), static_cast<std::int32_t>(height * 11 / 100),
          static_cast<std::int32_t>(width * 19 / 100), static_cast<std::int32_t>(height * 24 / 100)};
}

double SunCoverSum(const std::uint8_t* sky, std::int32_t skyPitch, const std::uint8_t* rendered,
                   std::int32_t sunPitch, std::int32_t rows) {
  double sum = 0;
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint8_t* skyRow = sky + static_cast<std::ptrdiff_t>(y) * skyPitch;
    const std::uint8_t* renderedRow = rendered + static_cast<std::ptrdiff_t>(y) * sunPitch;
    // Only the rendered pitch is used for the byte count, so the sky rows are stepped by skyPitch
    // but read only as far. With sunPitch 288, 287 bytes of each row are compared.
    for (std::int32_t k = 0; k < sunPitch - 1; ++k) {
      const int difference = skyRow[k] - renderedRow[k];
      sum += difference * difference;
    }
  }
  return sum;
}

std::int32_t GlareAlphaFromSum(SunCoverState& sunCover, double sum, std::int32_t sunPitch, std::int32_t rows) {
  if (!sunCover.maxSet) {
    // Taken in 64 bits: the product leaves 32 bits on very large views.
    sunCover.sunCoverMax = static_cast<double>(static_cast<std::int64_t>(sunPitch - 1) * rows * 1000);
    sunCover.maxSet = true;
  }
  if (sum > sunCover.sunCoverMax) sunCover.sunCoverMax = sum;
  // The formula works out to (1.5 − 2 × sum / max) × 255. A sum of half the maximum gives 127.5,
  // which the cast below truncates to 127.
  double alpha = (1.0 - (sum / (sunCover.sunCoverMax * 0.5) - 0.5)) * 255.0;
  if (alpha > 255.0) {
    alpha = 255.0;
  } else if (alpha < 0.0 || std::isnan(alpha)) {  // NaN: a zero maximum with a zero sum
    alpha = 0.0;
  }
  return static_cast<std::int32_t>(alpha);
}

std::optional<std::int32_t> MeasureSunCover(FrameChain& chain, SceneResources& scene, SunCoverState& sunCover) {
  Device& device = *scene.device;

  std::shared_ptr<Surface> backBuffer;
  if (Failed(device.GetRenderTarget(backBuffer))) return std::nullopt;
  SurfaceDesc desc;
  if (Failed(backBuffer->GetDesc(desc))) return std::nullopt;
  const Rect sunRect = SunRect(desc);
  const std::int32_t rows = sunRect.bottom - sunRect.top;
  std::shared_ptr<Surface> sunImage;
  // Each failure before the copy ends the frame at once. After it, the function always returns a
  // value, and whether the frame goes on is left to the chain.
  if (Failed(device.CreateImageSurface(static_cast<std::uint32_t>(sunRect.right - sunRect.left),
                                       static_cast<std::uint32_t>(rows), desc.format, sunImage)) ||
      !sunImage) {
    return std::nullopt;
  }
  chain.Guarded([&] {
    const Point origin{};
    return device.CopyRects(backBuffer.get(), &sunRect, 1, sunImage.get(), &origin);
  });
  // The back buffer is not needed for the read-back, so its reference is dropped as soon as the
  // copy step is done.
  backBuffer.reset();

  LockedRect sky;
  LockedRect rendered;
  bool skyLocked = false;
  // These flags stay false unless their lock lambda ran and succeeded. That is how the comparison
  // below is skipped after any failed lock.
  bool renderedLocked = false;
  chain.Guarded([&] {
    // The sky is locked over sunRect only, so sky.bits starts at the rectangle's corner while
    // sky.pitch is the whole sky image's pitch.
    const HRESULT result = scene.skyImage->LockRect(sky, &sunRect, kReadBackLock);
    skyLocked = Succeeded(result);
    return result;
  });
  chain.Guarded([&] {
    const HRESULT result = sunImage->LockRect(rendered, nullptr, kReadBackLock);
    renderedLocked = Succeeded(result);
    return result;
  });
  std::int32_t glareAlpha = 0;
  if (skyLocked && renderedLocked) {
    glareAlpha = GlareAlphaFromSum(sunCover, SunCoverSum(sky.bits, sky.pitch, rendered.bits, rendered.pitch, rows),
                                   rendered.pitch, rows);
  }
  chain.Guarded([&] { return sunImage->UnlockRect(); });
  chain.Guarded([&] {
    // The flag is cleared before the unlock, so the fallback below fires only when this lambda did
    // not run.
    skyLocked = false;
    return scene.skyImage->UnlockRect();
  });
  // The sky image lives on: a lock that a failure left behind would refuse every later
  // frame's sky copy, so it is let go quietly whatever the chain says.
  if (skyLocked) scene.skyImage->UnlockRect();
  return glareAlpha;
}

void SetGlareAlpha(FrameChain& chain, VertexBuffer& quad, std::int32_t glareAlpha) {
  std::uint8_t* data = nullptr;
  chain.Guarded([&] { return quad.Lock(0, 0, &data, 0); });
  chain.Guarded([&] {
    // The opacity goes into the top byte over white. For example, 128 gives 0x80FFFFFF.
    const std::uint32_t white = static_cast<std::uint32_t>(glareAlpha) << 24 | 0x00FFFFFFu;
    GlareVertex* vertices = reinterpret_cast<GlareVertex*>(data);
    for (int i = 0; i < 4; ++i) vertices[i].diffuse = white;
    return quad.Unlock();
  });
}

std::optional<std::int32_t> CurrentGlareAlpha(VertexBuffer& quad) {
  std::uint8_t* data = nullptr;
  if (Failed(quad.Lock(0, 0, &data, 0))) return std::nullopt;
  // Only the first vertex is read. SetGlareAlpha writes the same colour to all four.
  const std::uint32_t diffuse = reinterpret_cast<const GlareVertex*>(data)->diffuse;
  quad.Unlock();
  return static_cast<std::int32_t>(diffuse >> 24);
}

}  // namespace halvarn
