// A texture of the software device: every mip level in memory; the sampler reads level 0 as
// B, G, R, A bytes.
#pragma once
#include <memory>
#include <vector>

#include "render/graphics.h"
#include "render/pixel_store.h"
#include "render/soft/soft_pending_reads.h"
#include "render/texture_levels.h"

namespace halvarn {

// The texel columns [begin, end) of one row outside which every texel's alpha is 0 (empty
// when begin >= end): draws that blend can leave the rest of the target as it is unread.
struct SoftAlphaRun {
  std::int32_t begin = 0, end = 0;
};

// Level 0 as the sampler reads it: 4 bytes a texel, B, G, R, A, rows pitchTexels apart.
struct SoftTexels {
  const std::uint32_t* texels = nullptr;
  std::int32_t width = 0, height = 0, pitchTexels = 0;
  const SoftAlphaRun* alphaRuns = nullptr;  // one a row; null: every texel may have alpha
};

class SoftTexture final : public Texture, public SoftPendingReads, public std::enable_shared_from_this<SoftTexture> {
 public:
  // levels 0 makes the full chain down to 1 × 1. Fails for a zero or too large size, more
  // levels than the chain has, or a format that cannot be sampled (X8R8G8B8 would sample its
  // filler byte as alpha, as on the OpenGL device).
  static HRESULT Create(std::uint64_t owner, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                        PixelFormat format, std::shared_ptr<Texture>& texture);

  std::uint32_t GetLevelCount() override;
  HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) override;
  // A writable lock of level 0 first runs the device's recorded draws that sample it.
  HRESULT LockRect(std::uint32_t level, LockedRect& locked, const Rect* rect, std::uint32_t flags) override;
  // Unlocking a writable lock of level 0 brings the sampler's copy of that rectangle up to date
  // (formats other than A8R8G8B8 are widened to 4 bytes a texel once, here, not per sample).
  HRESULT UnlockRect(std::uint32_t level) override;
  // Runs the recorded draws that sample the texture first, as a writable lock of level 0 does,
  // then brings the sampler's copy of level 0 up to date as its unlock would.
  HRESULT AdoptLevels(std::vector<StoredLevel>& levels) override;

  std::uint64_t Owner() const { return owner_; }
  SoftTexels Texels();

  explicit SoftTexture(std::uint64_t owner) : owner_(owner) {}

 private:
  void Widen(const Rect& area);
  void FindAlphaRuns(std::int32_t top, std::int32_t bottom);

  std::uint64_t owner_;
  std::vector<PixelStore> levels_;
  std::vector<std::uint32_t> widened_;  // level 0 as B, G, R, A for the 16-bit formats
  std::vector<SoftAlphaRun> alphaRuns_;  // of level 0's rows; whole rows until written
};

}  // namespace halvarn
