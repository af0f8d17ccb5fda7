// The picture loader: decode, scale, dither, and the surface and texture calls around them.
#include "render/pictures/picture_loader.h"

#include <new>
#include <utility>

#include "render/pictures/picture_decode.h"
#include "render/pictures/picture_dither.h"
#include "render/pictures/picture_scale.h"

namespace halvarn {

namespace {

bool Storable(PixelFormat format) { return BytesPerPixel(format) != 0; }

// One lock, the store, one unlock; a pitch too short for a row, or memory running out
// while storing, still unlocks. store(bits, pitch) writes the pixels.
template <typename Lock, typename Unlock, typename Store>
HRESULT StoreLocked(Lock lock, Unlock unlock, const SurfaceDesc& desc, Store store) {
  LockedRect locked;
  const HRESULT hr = lock(locked);
  if (Failed(hr)) return hr;
  const bool fits = RowFits(desc.format, desc.width, locked.pitch);
  try {
    if (fits) store(locked.bits, locked.pitch);
  } catch (const std::bad_alloc&) {
    unlock();
    return E_OUTOFMEMORY;
  }
  const HRESULT unlocked = unlock();
  return fits ? unlocked : E_INVALIDCALL;
}

// The sky goes straight from the filter into the locked surface, row by row.
HRESULT FillSurface(Surface& surface, const PictureRgba8& picture, const SurfaceDesc& desc) {
  return StoreLocked([&](LockedRect& locked) { return surface.LockRect(locked, nullptr, 0); },
                     [&] { return surface.UnlockRect(); }, desc, [&](std::uint8_t* bits, std::int32_t pitch) {
                       ScalePictureRows(picture, desc.width, desc.height, [&](std::uint32_t y, const float* row) {
                         StoreDitheredRow(row, desc.width, y, desc.format, bits + std::size_t{y} * std::size_t(pitch));
                       });
                     });
}

HRESULT FillLevel(Texture& texture, std::uint32_t level, const PicturePremul& scaled, const SurfaceDesc& desc) {
  return StoreLocked([&](LockedRect& locked) { return texture.LockRect(level, locked, nullptr, 0); },
                     [&] { return texture.UnlockRect(level); }, desc,
                     [&](std::uint8_t* bits, std::int32_t pitch) { StoreDithered(scaled, desc.format, bits, pitch); });
}

HRESULT FillTexture(Texture& texture, const PictureRgba8& picture) {
  const std::uint32_t levels = texture.GetLevelCount();
  if (levels == 0) return E_FAIL;
  PicturePremul above;
  for (std::uint32_t level = 0; level < levels; ++level) {
    SurfaceDesc desc;
    HRESULT hr = texture.GetLevelDesc(level, desc);
    if (Failed(hr)) return hr;
    if (desc.width == 0 || desc.height == 0 || !Storable(desc.format)) return E_INVALIDCALL;
    PicturePremul scaled =
        level == 0 ? ScalePicture(picture, desc.width, desc.height) : ScalePicture(above, desc.width, desc.height);
    hr = FillLevel(texture, level, scaled, desc);
    if (Failed(hr)) return hr;
    above = std::move(scaled);
  }
  return S_OK;
}

}  // namespace

HRESULT LoadPictureIntoSurface(Surface& surface, const std::string& path) {
  try {
    SurfaceDesc desc;
    const HRESULT hr = surface.GetDesc(desc);
    if (Failed(hr)) return hr;
    if (desc.width == 0 || desc.height == 0 || !Storable(desc.format)) return E_INVALIDCALL;
    PictureRgba8 picture;
    const HRESULT decoded = DecodePictureFile(path, picture, {desc.width, desc.height});
    if (Failed(decoded)) return decoded;
    return FillSurface(surface, picture, desc);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT LoadPictureTexture(Device& device, const std::string& path, std::uint32_t width, std::uint32_t height,
                           PixelFormat format, std::shared_ptr<Texture>& texture) {
  texture.reset();
  if (width == 0 || height == 0 || !Storable(format)) return E_INVALIDCALL;
  try {
    PictureRgba8 picture;
    // Level 0 is the size asked for unless a device enlarges it, and the levels below are
    // filtered from it, so the requested size is the one the picture must cover.
    HRESULT hr = DecodePictureFile(path, picture, {width, height});
    if (Failed(hr)) return hr;
    std::shared_ptr<Texture> created;
    hr = device.CreateTexture(width, height, 0, 0, format, Pool::Managed, created);
    if (Failed(hr)) return hr;
    if (!created) return E_FAIL;
    hr = FillTexture(*created, picture);
    if (Failed(hr)) return hr;
    texture = std::move(created);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace halvarn
