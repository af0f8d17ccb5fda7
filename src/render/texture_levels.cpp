// Texture level chains: their length, allocation and descriptions.
#include "render/texture_levels.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace halvarn {

HRESULT AllocateTextureLevels(std::uint32_t width, std::uint32_t height, std::uint32_t count, PixelFormat format,
                              std::vector<PixelStore>& levels) {
  // For 256 × 64 the chain has 9 levels: widths 256 down to 1, and heights 64, 32, …, 1, 1, 1, 1.
  // A zero-sized texture gives 0, so count 0 then allocates no levels.
  const auto fullChain = static_cast<std::uint32_t>(std::bit_width(std::max(width, height)));
  if (count > fullChain) return E_INVALIDCALL;
  if (count == 0) count = fullChain;
  levels.resize(count);
  for (std::uint32_t level = 0; level < count; ++level) {
    // If one level fails, the levels before it stay allocated and levels keeps its new size.
    const HRESULT hr = levels[level].Allocate(std::max(width >> level, 1u), std::max(height >> level, 1u), format);
    if (Failed(hr)) return hr;
  }
  return S_OK;
}

HRESULT AdoptTextureLevels(std::vector<PixelStore>& levels, std::vector<StoredLevel>& adopted) {
  if (adopted.size() != levels.size()) return E_INVALIDCALL;
  // Every level is checked before any bytes are moved, so a failure leaves both vectors untouched.
  for (std::size_t level = 0; level < levels.size(); ++level) {
    const SurfaceDesc& own = levels[level].Desc();
    const SurfaceDesc& offered = adopted[level].desc;
    if (levels[level].IsLocked() || !adopted[level].bytes || offered.format != own.format ||
        offered.width != own.width || offered.height != own.height) {
      return E_INVALIDCALL;
    }
  }
  for (std::size_t level = 0; level < levels.size(); ++level) {
    levels[level].Adopt(std::move(adopted[level].bytes), std::move(adopted[level].pending));
  }
  return S_OK;
}

HRESULT TextureLevelDesc(const std::vector<PixelStore>& levels, std::uint32_t level, SurfaceDesc& desc) {
  if (level >= levels.size()) return E_INVALIDCALL;
  desc = levels[level].Desc();
  return S_OK;
}

}  // namespace halvarn
