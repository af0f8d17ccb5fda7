// Back buffer and surface read-back into packed rows.
#include "render/back_buffer_capture.h"

#include <memory>

namespace halvarn {

// image.desc is filled before the lock, so a failed lock leaves the new description beside the
// bytes of the last capture.
HRESULT CaptureSurface(Surface& surface, CapturedImage& image) {
  HRESULT result = surface.GetDesc(image.desc);
  if (Failed(result)) return result;
  LockedRect locked;
  result = surface.LockRect(locked, nullptr, kLockReadOnly);
  if (Failed(result)) return result;
  // Each row copies only width × bytes per pixel; the lock's pitch may be larger, and that padding
  // is dropped so the rows lie back to back in image.bytes.
  const std::size_t rowBytes = static_cast<std::size_t>(image.desc.width) * BytesPerPixel(image.desc.format);
  image.bytes.clear();
  image.bytes.reserve(rowBytes * image.desc.height);
  for (std::uint32_t y = 0; y < image.desc.height; ++y) {
    const std::uint8_t* row = locked.bits + static_cast<std::ptrdiff_t>(y) * locked.pitch;
    image.bytes.insert(image.bytes.end(), row, row + rowBytes);
  }
  return surface.UnlockRect();
}

// The bytes are read from an image surface of the render target's width, height and format, filled
// by CopyRects, not from the render target itself.
HRESULT CaptureBackBuffer(Device& device, CapturedImage& image) {
  std::shared_ptr<Surface> backBuffer;
  HRESULT result = device.GetRenderTarget(backBuffer);
  if (Failed(result)) return result;
  SurfaceDesc desc;
  result = backBuffer->GetDesc(desc);
  if (Failed(result)) return result;
  std::shared_ptr<Surface> copy;
  result = device.CreateImageSurface(desc.width, desc.height, desc.format, copy);
  if (Failed(result)) return result;
  result = device.CopyRects(backBuffer.get(), nullptr, 0, copy.get(), nullptr);
  if (Failed(result)) return result;
  return CaptureSurface(*copy, image);
}

}  // namespace halvarn
