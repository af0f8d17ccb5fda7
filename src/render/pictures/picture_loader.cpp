// The picture loader: decode, scale, dither, and the surface and texture calls around them.
#include "render/pictures/picture_loader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "render/pictures/picture_decode.h"
#include "render/pictures/picture_dither.h"
#include "render/pictures/picture_scale.h"
#include "render/pictures/prepared_picture.h"

namespace halvarn {

namespace {

bool Storable(PixelFormat format) { return BytesPerPixel(format) != 0; }

bool Storable(const SurfaceDesc& desc) { return desc.width != 0 && desc.height != 0 && Storable(desc.format); }

bool SameDesc(const SurfaceDesc& a, const SurfaceDesc& b) {
  return a.format == b.format && a.width == b.width && a.height == b.height;
}

std::size_t RowBytes(const SurfaceDesc& desc) { return std::size_t{desc.width} * BytesPerPixel(desc.format); }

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

// The prepared rows into locked memory; the bytes past a row's end in the pitch stay as they are.
void CopyRows(const StoredLevel& level, std::uint8_t* bits, std::int32_t pitch) {
  const std::size_t rowBytes = RowBytes(level.desc);
  for (std::uint32_t y = 0; y < level.desc.height; ++y) {
    std::memcpy(bits + std::size_t{y} * std::size_t(pitch), level.bytes.data() + y * rowBytes, rowBytes);
  }
}

HRESULT LockSurface(Surface& surface, LockedRect& locked) { return surface.LockRect(locked, nullptr, 0); }

// The sky goes straight from the filter into the locked surface, row by row.
HRESULT FillSurface(Surface& surface, const PictureRgba8& picture, const SurfaceDesc& desc) {
  return StoreLocked([&](LockedRect& locked) { return LockSurface(surface, locked); },
                     [&] { return surface.UnlockRect(); }, desc, [&](std::uint8_t* bits, std::int32_t pitch) {
                       ScalePictureRows(picture, desc.width, desc.height, [&](std::uint32_t y, const float* row) {
                         StoreDitheredRow(row, desc.width, y, desc.format, bits + std::size_t{y} * std::size_t(pitch));
                       });
                     });
}

// Level after level: level 0 filtered from the picture, each lower one from the level above.
// describe(level, desc) gives a level's size and format, store(level, scaled, desc) keeps it.
template <typename Describe, typename Store>
HRESULT FilterChain(const PictureRgba8& picture, std::uint32_t levels, Describe describe, Store store) {
  PicturePremul above;
  for (std::uint32_t level = 0; level < levels; ++level) {
    SurfaceDesc desc;
    HRESULT hr = describe(level, desc);
    if (Failed(hr)) return hr;
    if (!Storable(desc)) return E_INVALIDCALL;
    PicturePremul scaled =
        level == 0 ? ScalePicture(picture, desc.width, desc.height) : ScalePicture(above, desc.width, desc.height);
    hr = store(level, scaled, desc);
    if (Failed(hr)) return hr;
    above = std::move(scaled);
  }
  return S_OK;
}

// Stores level's pixels through one lock of it; store(bits, pitch) writes them.
template <typename Store>
HRESULT FillLevel(Texture& texture, std::uint32_t level, const SurfaceDesc& desc, Store store) {
  return StoreLocked([&](LockedRect& locked) { return texture.LockRect(level, locked, nullptr, 0); },
                     [&] { return texture.UnlockRect(level); }, desc, store);
}

HRESULT FillTexture(Texture& texture, const PictureRgba8& picture) {
  const std::uint32_t levels = texture.GetLevelCount();
  if (levels == 0) return E_FAIL;
  return FilterChain(
      picture, levels, [&](std::uint32_t level, SurfaceDesc& desc) { return texture.GetLevelDesc(level, desc); },
      [&](std::uint32_t level, const PicturePremul& scaled, const SurfaceDesc& desc) {
        return FillLevel(texture, level, desc, [&](std::uint8_t* bits, std::int32_t pitch) {
          StoreDithered(scaled, desc.format, bits, pitch);
        });
      });
}

// The prepared levels when the texture has exactly them, else filtered anew from the picture.
HRESULT FillTexture(Texture& texture, const PreparedPicture& prepared) {
  const std::uint32_t levels = texture.GetLevelCount();
  bool same = levels == prepared.levels.size();
  for (std::uint32_t level = 0; same && level < levels; ++level) {
    SurfaceDesc desc;
    const HRESULT hr = texture.GetLevelDesc(level, desc);
    if (Failed(hr)) return hr;
    same = SameDesc(desc, prepared.levels[level].desc);
  }
  if (!same) return FillTexture(texture, prepared.decoded);
  for (std::uint32_t level = 0; level < levels; ++level) {
    const StoredLevel& stored = prepared.levels[level];
    const HRESULT hr = FillLevel(texture, level, stored.desc,
                                 [&](std::uint8_t* bits, std::int32_t pitch) { CopyRows(stored, bits, pitch); });
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

// Creates the target's texture with a full chain and fills it; texture stays null on failure.
template <typename Fill>
HRESULT CreateFilledTexture(Device& device, const SurfaceDesc& target, Fill fill, std::shared_ptr<Texture>& texture) {
  std::shared_ptr<Texture> created;
  HRESULT hr = device.CreateTexture(target.width, target.height, 0, 0, target.format, Pool::Managed, created);
  if (Failed(hr)) return hr;
  if (!created) return E_FAIL;
  hr = fill(*created);
  if (Failed(hr)) return hr;
  texture = std::move(created);
  return S_OK;
}

// Runs make, turning memory running out into E_OUTOFMEMORY.
template <typename Make>
HRESULT Guarded(Make make) {
  try {
    return make();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace

HRESULT LoadPictureIntoSurface(Surface& surface, const std::string& path) {
  return Guarded([&] {
    SurfaceDesc desc;
    const HRESULT hr = surface.GetDesc(desc);
    if (Failed(hr)) return hr;
    if (!Storable(desc)) return E_INVALIDCALL;
    PictureRgba8 picture;
    const HRESULT decoded = DecodePictureFile(path, picture, {desc.width, desc.height});
    if (Failed(decoded)) return decoded;
    return FillSurface(surface, picture, desc);
  });
}

HRESULT LoadPictureIntoSurface(Surface& surface, const PreparedPicture& prepared) {
  return Guarded([&] {
    SurfaceDesc desc;
    const HRESULT hr = surface.GetDesc(desc);
    if (Failed(hr)) return hr;
    if (!Storable(desc)) return E_INVALIDCALL;
    if (!SameDesc(desc, prepared.target)) return LoadPictureIntoSurface(surface, prepared.path);
    if (Failed(prepared.result)) return prepared.result;
    return StoreLocked([&](LockedRect& locked) { return LockSurface(surface, locked); },
                       [&] { return surface.UnlockRect(); }, desc,
                       [&](std::uint8_t* bits, std::int32_t pitch) { CopyRows(prepared.levels.front(), bits, pitch); });
  });
}

HRESULT LoadPictureTexture(Device& device, const std::string& path, std::uint32_t width, std::uint32_t height,
                           PixelFormat format, std::shared_ptr<Texture>& texture) {
  texture.reset();
  const SurfaceDesc target{format, width, height};
  if (!Storable(target)) return E_INVALIDCALL;
  return Guarded([&] {
    PictureRgba8 picture;
    // Level 0 is the size asked for unless a device enlarges it, and the levels below are
    // filtered from it, so the requested size is the one the picture must cover.
    const HRESULT hr = DecodePictureFile(path, picture, {width, height});
    if (Failed(hr)) return hr;
    return CreateFilledTexture(device, target, [&](Texture& created) { return FillTexture(created, picture); },
                               texture);
  });
}

HRESULT LoadPictureTexture(Device& device, const PreparedPicture& prepared, std::shared_ptr<Texture>& texture) {
  texture.reset();
  if (!Storable(prepared.target)) return E_INVALIDCALL;
  if (Failed(prepared.result)) return prepared.result;
  return Guarded([&] {
    return CreateFilledTexture(device, prepared.target,
                               [&](Texture& created) { return FillTexture(created, prepared); }, texture);
  });
}

PreparedPicture PrepareSurfacePicture(const std::string& path, SurfaceDesc target) {
  PreparedPicture prepared;
  prepared.path = path;
  prepared.target = target;
  if (!Storable(target)) {
    prepared.result = E_INVALIDCALL;
    return prepared;
  }
  prepared.result = Guarded([&] {
    PictureRgba8 picture;
    const HRESULT decoded = DecodePictureFile(path, picture, {target.width, target.height});
    if (Failed(decoded)) return decoded;
    StoredLevel& level = prepared.levels.emplace_back(StoredLevel{target, {}});
    const std::size_t rowBytes = RowBytes(target);
    level.bytes.resize(rowBytes * target.height);
    ScalePictureRows(picture, target.width, target.height, [&](std::uint32_t y, const float* row) {
      StoreDitheredRow(row, target.width, y, target.format, level.bytes.data() + y * rowBytes);
    });
    return S_OK;
  });
  if (Failed(prepared.result)) prepared.levels.clear();
  return prepared;
}

PreparedPicture PrepareTexturePicture(const std::string& path, SurfaceDesc target) {
  PreparedPicture prepared;
  prepared.path = path;
  prepared.target = target;
  if (!Storable(target)) {
    prepared.result = E_INVALIDCALL;
    return prepared;
  }
  prepared.result = Guarded([&] {
    const HRESULT decoded = DecodePictureFile(path, prepared.decoded, {target.width, target.height});
    if (Failed(decoded)) return decoded;
    const auto levels = static_cast<std::uint32_t>(std::bit_width(std::max(target.width, target.height)));
    return FilterChain(
        prepared.decoded, levels,
        [&](std::uint32_t level, SurfaceDesc& desc) {
          desc = {target.format, std::max(target.width >> level, 1u), std::max(target.height >> level, 1u)};
          return S_OK;
        },
        [&](std::uint32_t, const PicturePremul& scaled, const SurfaceDesc& desc) {
          StoredLevel& stored = prepared.levels.emplace_back(StoredLevel{desc, {}});
          stored.bytes.resize(RowBytes(desc) * desc.height);
          StoreDithered(scaled, desc.format, stored.bytes.data(), static_cast<std::int32_t>(RowBytes(desc)));
          return S_OK;
        });
  });
  if (Failed(prepared.result)) {
    prepared.decoded = PictureRgba8{};
    prepared.levels.clear();
  }
  return prepared;
}

}  // namespace halvarn
