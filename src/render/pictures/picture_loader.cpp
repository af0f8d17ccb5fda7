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

// One lock, the dithered store, one unlock; a pitch too short for a row still unlocks.
template <typename Lock, typename Unlock>
HRESULT StoreLocked(Lock lock, Unlock unlock, const PicturePremul& scaled, PixelFormat format) {
  LockedRect locked;
  const HRESULT hr = lock(locked);
  if (Failed(hr)) return hr;
  const bool stored = StoreDithered(scaled, format, locked.bits, locked.pitch);
  const HRESULT unlocked = unlock();
  return stored ? unlocked : E_INVALIDCALL;
}

HRESULT FillSurface(Surface& surface, const PictureRgba8& picture, const SurfaceDesc& desc) {
  return StoreLocked([&](LockedRect& locked) { return surface.LockRect(locked, nullptr, 0); },
                     [&] { return surface.UnlockRect(); }, ScalePicture(picture, desc.width, desc.height),
                     desc.format);
}

HRESULT FillLevel(Texture& texture, std::uint32_t level, const PicturePremul& scaled, PixelFormat format) {
  return StoreLocked([&](LockedRect& locked) { return texture.LockRect(level, locked, nullptr, 0); },
                     [&] { return texture.UnlockRect(level); }, scaled, format);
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
    hr = FillLevel(texture, level, scaled, desc.format);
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
    const HRESULT decoded = DecodePictureFile(path, picture);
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
    HRESULT hr = DecodePictureFile(path, picture);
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
