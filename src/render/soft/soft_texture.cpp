// Textures: level allocation, locks, and level 0 widened for the sampler.
#include "render/soft/soft_texture.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace halvarn {

namespace {

// Luminance repeated in red, green and blue, as the OpenGL device's swizzle shows it.
std::uint32_t WidenA8L8(std::uint16_t texel) {
  // The A8L8 texel's low byte is luminance and its high byte alpha; 0x80FF, for example, gives
  // alpha 0x80 and luminance 0xFF, so the result is 0x80FFFFFF.
  const std::uint32_t luminance = texel & 0xFFu, alpha = texel >> 8;
  return alpha << 24 | luminance << 16 | luminance << 8 | luminance;
}

// Each 4-bit channel n becomes n × 17, the exact 8-bit value of n / 15.
std::uint32_t WidenA4R4G4B4(std::uint16_t texel) {
  std::uint32_t widened = 0;
  // Nibble n, bits 4n to 4n+3, moves to byte n, so the channel order is kept; nibble 0x8 becomes
  // 136 and 0xF becomes 255.
  for (int channel = 0; channel < 4; ++channel) widened |= ((texel >> (4 * channel)) & 0xFu) * 17u << (8 * channel);
  return widened;
}

// Only the top byte, alpha, decides; a texel with colour and alpha 0 still counts as clear.
bool Clear(std::uint32_t texel) { return (texel >> 24) == 0; }

// Texels tested together: an OR over a block of them vectorizes, where a texel-by-texel search
// stops to branch on each, and most rows of a glare picture are clear from end to end.
constexpr std::ptrdiff_t kScanBlock = 16;

bool BlockClear(const std::uint32_t* block) {
  // The OR has alpha 0 only when every texel in the block has alpha 0.
  std::uint32_t any = 0;
  for (std::ptrdiff_t i = 0; i < kScanBlock; ++i) any |= block[i];
  return Clear(any);
}

// The first texel of [begin, end) with some alpha, or end.
const std::uint32_t* FirstShown(const std::uint32_t* begin, const std::uint32_t* end) {
  while (end - begin >= kScanBlock && BlockClear(begin)) begin += kScanBlock;
  // What is left is either fewer than kScanBlock texels or a block holding a shown texel, and
  // find_if_not locates that texel exactly.
  return std::find_if_not(begin, end, Clear);
}

// One past the last texel of [begin, end) with some alpha, or begin.
const std::uint32_t* PastLastShown(const std::uint32_t* begin, const std::uint32_t* end) {
  while (end - begin >= kScanBlock && BlockClear(end - kScanBlock)) end -= kScanBlock;
  while (end > begin && Clear(end[-1])) --end;
  // With begin at FirstShown's result, a clear row gives begin == end == the row's end, which is
  // an empty run.
  return end;
}
}  // namespace

HRESULT SoftTexture::Create(std::uint64_t owner, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                            PixelFormat format, std::shared_ptr<Texture>& texture) {
  if (format != PixelFormat::A8R8G8B8 && format != PixelFormat::A8L8 && format != PixelFormat::A4R4G4B4) {
    return E_NOTAVAILABLE;
  }
  // A zero size is rejected here, before any allocation is attempted.
  if (width == 0 || height == 0 || width > kMaxPixelSide || height > kMaxPixelSide) return E_INVALIDCALL;

  auto created = std::make_shared<SoftTexture>(owner);
  const HRESULT allocated = AllocateTextureLevels(width, height, levels, format, created->levels_);
  if (Failed(allocated)) return allocated;
  try {
    // Every row starts as one run over the whole width, which claims that every texel may have
    // alpha until a write narrows it.
    created->alphaRuns_.assign(height, SoftAlphaRun{0, static_cast<std::int32_t>(width)});
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // A8R8G8B8 is sampled straight from level 0, so it needs no widened copy.
  if (format != PixelFormat::A8R8G8B8) {
    try {
      // Zero texels widen to zero in both formats.
      created->widened_.assign(static_cast<std::size_t>(width) * height, 0u);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  texture = std::move(created);
  return S_OK;
}

std::uint32_t SoftTexture::GetLevelCount() { return static_cast<std::uint32_t>(levels_.size()); }

HRESULT SoftTexture::GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) { return TextureLevelDesc(levels_, level, desc); }

HRESULT SoftTexture::LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) {
  if (level >= levels_.size()) return E_INVALIDCALL;
  // Recorded draws that sample level 0 must run before its texels can change. A read-only lock, or
  // a level 0 that is already locked, runs none of them.
  if (level == 0 && (flags & kLockReadOnly) == 0 && !levels_[0].IsLocked()) RunPendingReads();
  return levels_[level].Lock(locked, rect, flags);
}

HRESULT SoftTexture::UnlockRect(std::uint32_t level) {
  if (level >= levels_.size()) return E_INVALIDCALL;
  Rect area;
  bool readOnly = false;
  const HRESULT hr = levels_[level].Unlock(&area, &readOnly);
  // Only a successful writable unlock of level 0 refreshes anything, and only over the area that
  // was locked. Widening comes first because FindAlphaRuns reads through Texels(), which returns
  // the widened copy for 16-bit formats.
  if (Succeeded(hr) && level == 0 && !readOnly) {
    if (!widened_.empty()) Widen(area);
    FindAlphaRuns(area.top, area.bottom);
  }
  return hr;
}

HRESULT SoftTexture::AdoptLevels(std::vector<StoredLevel>& levels) {
  // The levels_.empty() test handles the case where no levels exist yet, so there is nothing to
  // run.
  if (!levels_.empty() && !levels_[0].IsLocked()) RunPendingReads();
  const HRESULT hr = AdoptTextureLevels(levels_, levels);
  if (Failed(hr)) return hr;
  const SurfaceDesc& top = levels_[0].Desc();
  // Adopted levels replace the whole of level 0, so every row is widened and scanned again.
  if (!widened_.empty()) Widen({0, 0, static_cast<std::int32_t>(top.width), static_cast<std::int32_t>(top.height)});
  FindAlphaRuns(0, static_cast<std::int32_t>(top.height));
  return S_OK;
}

void SoftTexture::FindAlphaRuns(std::int32_t top, std::int32_t bottom) {
  const SoftTexels texels = Texels();
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::uint32_t* row = texels.texels + static_cast<std::ptrdiff_t>(y) * texels.pitchTexels;
    const std::uint32_t* first = FirstShown(row, row + texels.width);
    // The search starts at first, so a run's end is never below its begin.
    const std::uint32_t* last = PastLastShown(first, row + texels.width);
    alphaRuns_[static_cast<std::size_t>(y)] = {static_cast<std::int32_t>(first - row), static_cast<std::int32_t>(last - row)};
  }
}

void SoftTexture::Widen(const Rect& area) {
  PixelStore& top = levels_[0];
  const bool luminance = top.Desc().format == PixelFormat::A8L8;
  const auto width = static_cast<std::size_t>(top.Desc().width);
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* row = top.PixelAt(area.left, y);
    // Widened rows are width texels apart; this matches the pitchTexels that Texels() reports for
    // them.
    std::uint32_t* out = widened_.data() + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(area.left);
    for (std::int32_t x = 0; x < area.right - area.left; ++x) {
      std::uint16_t texel;
      // memcpy reads the 16-bit texel without relying on row's alignment.
      std::memcpy(&texel, row + 2 * x, sizeof texel);
      out[x] = luminance ? WidenA8L8(texel) : WidenA4R4G4B4(texel);
    }
  }
}

SoftTexels SoftTexture::Texels() {
  PixelStore& top = levels_[0];
  const auto width = static_cast<std::int32_t>(top.Desc().width), height = static_cast<std::int32_t>(top.Desc().height);
  if (!widened_.empty()) return {widened_.data(), width, height, width, alphaRuns_.data()};
  // Pitch() is in bytes; dividing by 4 gives the pitch in 4-byte texels.
  return {reinterpret_cast<const std::uint32_t*>(top.PixelAt(0, 0)), width, height, top.Pitch() / 4, alphaRuns_.data()};
}

}  // namespace halvarn
