// The picture loader: decode, scale, dither, and the surface and texture calls around them.
#include "render/pictures/picture_loader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "render/pictures/picture_chain.h"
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

// Storage for one level of desc's size; throws std::bad_alloc, as the rest of a preparation
// does, when memory runs out.
StoredLevel MakeStoredLevel(const SurfaceDesc& desc) {
  PixelBlock bytes = AllocatePixelBlock(LevelRowBytes(desc) * desc.height);
  if (!bytes) throw std::bad_alloc();
  return {desc, std::move(bytes)};
}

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
  const std::size_t rowBytes = LevelRowBytes(level.desc);
  for (std::uint32_t y = 0; y < level.desc.height; ++y) {
    std::memcpy(bits + std::size_t{y} * std::size_t(pitch), level.bytes.get() + y * rowBytes, rowBytes);
  }
}

bool FourBytes(PixelFormat format) { return format == PixelFormat::X8R8G8B8 || format == PixelFormat::A8R8G8B8; }

// What to ask of the decoder for desc: a picture that would store as it is (below) comes in
// the surface's own byte order where the decoder can give it.
DecodeTarget DecodeTargetFor(const SurfaceDesc& desc) { return {desc.width, desc.height, FourBytes(desc.format)}; }

// Whether the picture is already in desc's bytes: decoded in the surface's order at its size.
bool InSurfaceOrder(const PictureRgba8& picture, const SurfaceDesc& desc) {
  return picture.order == ChannelOrder::Bgra && picture.width == desc.width && picture.height == desc.height &&
         FourBytes(desc.format);
}

// Whether the picture is already at desc's size, in a four-byte format, with no pixel that is
// not opaque (a PNG, or a JPEG in CMYK, on a screen of its own size): it then filters to itself.
bool StoresAsItIs(const PictureRgba8& picture, const SurfaceDesc& desc) {
  if (picture.width != desc.width || picture.height != desc.height || !FourBytes(desc.format)) return false;
  const std::span<const std::uint8_t> bytes = picture.Bytes();
  for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4) {
    if (bytes[alpha] != 0xFF) return false;
  }
  return true;
}

// The picture filtered to desc's size and dithered into its format, row by row, rows pitch
// bytes apart at bits.
void StoreScaledRows(const PictureRgba8& picture, const SurfaceDesc& desc, std::uint8_t* bits, std::size_t pitch) {
  const std::size_t rowBytes = std::size_t{picture.width} * 4;
  if (InSurfaceOrder(picture, desc)) {
    for (std::uint32_t y = 0; y < desc.height; ++y) {
      std::memcpy(bits + y * pitch, picture.pixels.get() + y * rowBytes, rowBytes);
    }
    return;
  }
  if (StoresAsItIs(picture, desc)) {
    for (std::uint32_t y = 0; y < desc.height; ++y) {
      StoreOpaqueRow(picture.pixels.get() + y * rowBytes, desc.width, bits + y * pitch);
    }
    return;
  }
  ScalePictureRows(picture, desc.width, desc.height, [&](std::uint32_t y, const float* row) {
    StoreDitheredRow(row, desc.width, y, desc.format, bits + y * pitch);
  });
}

// One lock of the whole surface, store(bits, pitch), one unlock, as StoreLocked does.
template <typename Store>
HRESULT StoreInSurface(Surface& surface, const SurfaceDesc& desc, Store store) {
  return StoreLocked([&](LockedRect& locked) { return surface.LockRect(locked, nullptr, 0); },
                     [&] { return surface.UnlockRect(); }, desc, store);
}

// Every level's size and format as the texture reports them.
HRESULT DescribeLevels(Texture& texture, std::vector<SurfaceDesc>& descs) {
  const std::uint32_t levels = texture.GetLevelCount();
  if (levels == 0) return E_FAIL;
  descs.resize(levels);
  for (std::uint32_t level = 0; level < levels; ++level) {
    const HRESULT hr = texture.GetLevelDesc(level, descs[level]);
    if (Failed(hr)) return hr;
    if (!Storable(descs[level])) return E_INVALIDCALL;
  }
  return S_OK;
}

// The prepared levels, handed over whole where the texture takes them, else through one lock
// of each; a texture whose levels differ from them gets its own, filtered from the decoded
// picture.
HRESULT FillTexture(Texture& texture, PreparedPicture& prepared) {
  std::vector<SurfaceDesc> descs;
  const HRESULT hr = DescribeLevels(texture, descs);
  if (Failed(hr)) return hr;
  bool same = descs.size() == prepared.levels.size();
  for (std::size_t level = 0; same && level < descs.size(); ++level) {
    same = SameDesc(descs[level], prepared.levels[level].desc);
  }
  std::vector<StoredLevel> own;
  if (!same) {
    if (!prepared.decoded) return E_INVALIDCALL;  // prepared for a surface, not for a texture
    own = StoreChain(*prepared.decoded, descs);
  }
  std::vector<StoredLevel>& levels = same ? prepared.levels : own;
  if (const HRESULT adopted = texture.AdoptLevels(levels); adopted != E_NOTAVAILABLE && adopted != E_INVALIDCALL) {
    return adopted;
  }
  for (std::uint32_t level = 0; level < levels.size(); ++level) {
    StoredLevel& stored = levels[level];
    stored.pending.MakeInto(stored.bytes.get());
    const HRESULT filled =
        StoreLocked([&](LockedRect& locked) { return texture.LockRect(level, locked, nullptr, 0); },
                    [&] { return texture.UnlockRect(level); }, stored.desc,
                    [&](std::uint8_t* bits, std::int32_t pitch) { CopyRows(stored, bits, pitch); });
    if (Failed(filled)) return filled;
  }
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
    const HRESULT decoded = DecodePictureFile(path, picture, DecodeTargetFor(desc));
    if (Failed(decoded)) return decoded;
    // The sky goes straight from the filter into the locked surface.
    return StoreInSurface(surface, desc, [&](std::uint8_t* bits, std::int32_t pitch) {
      StoreScaledRows(picture, desc, bits, std::size_t(pitch));
    });
  });
}

HRESULT LoadPictureIntoSurface(Surface& surface, PreparedPicture&& prepared) {
  return Guarded([&] {
    SurfaceDesc desc;
    const HRESULT hr = surface.GetDesc(desc);
    if (Failed(hr)) return hr;
    if (!Storable(desc)) return E_INVALIDCALL;
    if (!SameDesc(desc, prepared.target)) return LoadPictureIntoSurface(surface, prepared.path);
    if (Failed(prepared.result)) return prepared.result;
    StoredLevel& level = prepared.levels.front();
    if (const HRESULT adopted = surface.AdoptPixels(level); adopted != E_NOTAVAILABLE && adopted != E_INVALIDCALL) {
      return adopted;
    }
    return StoreInSurface(surface, desc, [&](std::uint8_t* bits, std::int32_t pitch) { CopyRows(level, bits, pitch); });
  });
}

HRESULT LoadPictureTexture(Device& device, const std::string& path, std::uint32_t width, std::uint32_t height,
                           PixelFormat format, std::shared_ptr<Texture>& texture) {
  return LoadPictureTexture(device, PrepareTexturePicture(path, {format, width, height}), texture);
}

HRESULT LoadPictureTexture(Device& device, PreparedPicture&& prepared, std::shared_ptr<Texture>& texture) {
  texture.reset();
  if (!Storable(prepared.target)) return E_INVALIDCALL;
  if (Failed(prepared.result)) return prepared.result;
  return Guarded([&] {
    const SurfaceDesc& target = prepared.target;
    std::shared_ptr<Texture> created;
    HRESULT hr = device.CreateTexture(target.width, target.height, 0, 0, target.format, Pool::Managed, created);
    if (Failed(hr)) return hr;
    if (!created) return E_FAIL;
    hr = FillTexture(*created, prepared);
    if (Failed(hr)) return hr;
    texture = std::move(created);
    return S_OK;
  });
}

namespace {
// What both preparations share: the target's check, exceptions as results, and nothing kept
// of a picture that failed.
template <typename Fill>
PreparedPicture Prepare(const std::string& path, SurfaceDesc target, Fill fill) {
  PreparedPicture prepared;
  prepared.path = path;
  prepared.target = target;
  prepared.result = Storable(target) ? Guarded([&] { return fill(prepared); }) : E_INVALIDCALL;
  if (Failed(prepared.result)) {
    prepared.decoded.reset();
    prepared.levels.clear();
  }
  return prepared;
}
}  // namespace

PreparedPicture PrepareSurfacePicture(const std::string& path, SurfaceDesc target) {
  return Prepare(path, target, [&](PreparedPicture& prepared) {
    PictureRgba8 picture;
    const HRESULT decoded = DecodePictureFile(path, picture, DecodeTargetFor(target));
    if (Failed(decoded)) return decoded;
    if (InSurfaceOrder(picture, target)) {
      prepared.levels.push_back({target, std::move(picture.pixels)});  // already the level's bytes
      return S_OK;
    }
    StoredLevel& level = prepared.levels.emplace_back(MakeStoredLevel(target));
    StoreScaledRows(picture, target, level.bytes.get(), LevelRowBytes(target));
    return S_OK;
  });
}

PreparedPicture PrepareTexturePicture(const std::string& path, SurfaceDesc target) {
  return Prepare(path, target, [&](PreparedPicture& prepared) {
    // Level 0 is the size asked for unless a device enlarges it, and the levels below are
    // filtered from it, so the requested size is the one the picture must cover.
    PictureRgba8 picture;
    const HRESULT decoded = DecodePictureFile(path, picture, {target.width, target.height});
    if (Failed(decoded)) return decoded;
    prepared.decoded = std::make_shared<const PictureRgba8>(std::move(picture));
    std::vector<SurfaceDesc> chain;
    const auto levels = static_cast<std::uint32_t>(std::bit_width(std::max(target.width, target.height)));
    for (std::uint32_t level = 0; level < levels; ++level) {
      chain.push_back({target.format, std::max(target.width >> level, 1u), std::max(target.height >> level, 1u)});
    }
    prepared.levels = StoreChainLowerLevelsLater(prepared.decoded, chain);
    return S_OK;
  });
}

}  // namespace halvarn
