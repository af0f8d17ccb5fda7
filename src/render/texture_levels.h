// The chain of levels of a texture in processor memory, as both devices keep it.
#pragma once
#include <cstdint>
#include <vector>

#include "render/graphics.h"
#include "render/pixel_store.h"

namespace halvarn {

// Allocates levels each half the size of the one before (never under 1), down to 1 × 1 for
// count 0. Fails for a count beyond that full chain, or as PixelStore::Allocate does.
HRESULT AllocateTextureLevels(std::uint32_t width, std::uint32_t height, std::uint32_t count, PixelFormat format,
                              std::vector<PixelStore>& levels);
// Texture::AdoptLevels's checks and hand-over for a chain of levels: E_INVALIDCALL, taking
// nothing, unless adopted has one level of bytes for each of levels, of its size and format,
// and none of levels is locked. Levels still to be made are made at their first lock.
HRESULT AdoptTextureLevels(std::vector<PixelStore>& levels, std::vector<StoredLevel>& adopted);
// E_INVALIDCALL for a level the texture does not have.
HRESULT TextureLevelDesc(const std::vector<PixelStore>& levels, std::uint32_t level, SurfaceDesc& desc);

}  // namespace halvarn
