// A texture's chain of levels: the streaming filter from level to level, and lower levels made on demand.
#include "render/pictures/picture_chain.h"

#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "render/pictures/picture_dither.h"
#include "render/pictures/picture_scale.h"

namespace halvarn {

namespace {

// The lower levels of a chain, made all at once by StoreChain the first time one is asked
// for and copied out level by level, so each level's block is written only by its taker.
class LowerLevelsMaker final : public LevelMaker {
 public:
  LowerLevelsMaker(std::shared_ptr<const PictureRgba8> picture, std::vector<SurfaceDesc> descs)
      : picture_(std::move(picture)), descs_(std::move(descs)), untaken_(descs_.size() - 1) {}

  void Make(std::uint32_t level, std::uint8_t* bytes) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (made_.empty()) {
      made_ = StoreChain(*picture_, descs_);
      picture_.reset();
    }
    const StoredLevel& made = made_[level];
    std::memcpy(bytes, made.bytes.get(), LevelRowBytes(made.desc) * made.desc.height);
    if (--untaken_ == 0) made_.clear();
  }

 private:
  std::mutex mutex_;  // the levels' takers may be on different threads
  std::shared_ptr<const PictureRgba8> picture_;  // null once the chain is made
  std::vector<SurfaceDesc> descs_;
  std::size_t untaken_;  // lower levels not yet copied out
  std::vector<StoredLevel> made_;
};

// Blocks of the descs' sizes, in one huge-page mapping where they fill one.
std::vector<StoredLevel> AllocateLevels(const std::vector<SurfaceDesc>& descs) {
  std::vector<std::size_t> sizes;
  for (const SurfaceDesc& desc : descs) sizes.push_back(LevelRowBytes(desc) * desc.height);
  std::vector<PixelBlock> blocks = AllocatePixelBlocks(sizes);
  if (blocks.empty()) throw std::bad_alloc();
  std::vector<StoredLevel> levels;
  for (std::size_t level = 0; level < descs.size(); ++level) levels.push_back({descs[level], std::move(blocks[level])});
  return levels;
}

}  // namespace

std::size_t LevelRowBytes(const SurfaceDesc& desc) { return std::size_t{desc.width} * BytesPerPixel(desc.format); }

std::vector<StoredLevel> StoreChain(const PictureRgba8& picture, const std::vector<SurfaceDesc>& descs) {
  std::vector<StoredLevel> levels = AllocateLevels(descs);
  // scalers[i] makes level i + 1 from the rows of level i.
  std::vector<std::unique_ptr<RowStreamScaler>> scalers(descs.size() - 1);
  auto sinkFor = [&](std::size_t level) {
    return [&levels, &scalers, level](std::uint32_t y, const float* row) {
      StoredLevel& stored = levels[level];
      const std::size_t rowBytes = LevelRowBytes(stored.desc);
      StoreDitheredRow(row, stored.desc.width, y, stored.desc.format, stored.bytes.get() + y * rowBytes);
      if (level + 1 < levels.size()) scalers[level]->Push(row);
    };
  };
  for (std::size_t level = 0; level + 1 < descs.size(); ++level) {
    const SurfaceDesc& above = descs[level];
    const SurfaceDesc& below = descs[level + 1];
    scalers[level] =
        std::make_unique<RowStreamScaler>(above.width, above.height, below.width, below.height, sinkFor(level + 1));
  }
  ScalePictureRows(picture, descs.front().width, descs.front().height, sinkFor(0));
  return levels;
}

std::vector<StoredLevel> StoreChainLowerLevelsLater(std::shared_ptr<const PictureRgba8> picture,
                                                    const std::vector<SurfaceDesc>& descs) {
  // Level 0's rows are the same whether or not they go on down the chain.
  std::vector<StoredLevel> levels = StoreChain(*picture, {descs.front()});
  if (descs.size() == 1) return levels;
  std::vector<StoredLevel> lower = AllocateLevels({descs.begin() + 1, descs.end()});
  const auto maker = std::make_shared<LowerLevelsMaker>(std::move(picture), descs);
  for (std::size_t level = 1; level < descs.size(); ++level) {
    StoredLevel& stored = levels.emplace_back(std::move(lower[level - 1]));
    stored.pending = {maker, static_cast<std::uint32_t>(level)};
  }
  return levels;
}

}  // namespace halvarn
