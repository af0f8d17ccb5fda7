// Recording, running band by band, and letting go of the software device's commands.
#include "render/soft/soft_command_queue.h"

#include <algorithm>
#include <system_error>

#include "base/page_prefault.h"

namespace halvarn {

namespace {
// Rows run as one piece of work: small enough that the threads share uneven rows evenly and
// that a band of a 3840-pixel target (240 KB) stays in a core's cache through every command,
// large enough that each triangle's per-band cost stays small.
constexpr std::int32_t kBandRows = 16;
}  // namespace

void SoftPendingReads::AddPendingReader(SoftCommandQueue* queue) {
  if (std::find(readers_.begin(), readers_.end(), queue) == readers_.end()) readers_.push_back(queue);
}

void SoftPendingReads::RemovePendingReader(SoftCommandQueue* queue) { std::erase(readers_, queue); }

void SoftPendingReads::RunPendingReads() {
  // Each queue takes itself off the list once it has run.
  const std::vector<SoftCommandQueue*> readers = readers_;
  for (SoftCommandQueue* queue : readers) queue->RunAll();
}

SoftCommandQueue::SoftCommandQueue(BandPool& pool, PixelStore& target)
    : pool_(pool),
      target_(target),
      nextCommand_(static_cast<std::size_t>((static_cast<std::int32_t>(target.Desc().height) + kBandRows - 1) / kBandRows), 0) {
  const std::size_t bytes = static_cast<std::size_t>(target.Pitch()) * target.Desc().height;
  // Smaller targets fault in within a few pages; nothing to gain from a thread.
  if (bytes < kHugePageBytes) return;
  try {
    prefault_ = std::thread([bits = target.PixelAt(0, 0), bytes] { PrefaultForWriting(bits, bytes); });
  } catch (const std::system_error&) {
    // No thread to be had: the first run faults the pages in as it writes them.
  }
}

SoftCommandQueue::~SoftCommandQueue() {
  AwaitPrefault();
  Drop();
}

void SoftCommandQueue::AwaitPrefault() {
  if (prefault_.joinable()) prefault_.join();
}

void SoftCommandQueue::RecordCopy(ImageSurface& source, const SurfaceCopy& copy) {
  SoftPendingReads* reads = SoftReadsOf(source);
  reads->AddPendingReader(this);
  commands_.push_back(
      {copy.to.y, copy.to.y + (copy.from.bottom - copy.from.top), Copy{source.shared_from_this(), reads, copy}});
}

void SoftCommandQueue::RecordDraw(std::vector<SoftTriangle> triangles, const SoftShading& shading, SoftTexture* texture) {
  if (triangles.empty()) {
    KeepTriangleList(std::move(triangles));
    return;
  }
  std::int32_t top = triangles.front().top, bottom = triangles.front().bottom;
  for (const SoftTriangle& t : triangles) {
    top = std::min(top, t.top);
    bottom = std::max(bottom, t.bottom);
  }
  std::shared_ptr<SoftTexture> held;
  if (texture) {
    texture->AddPendingReader(this);
    held = texture->shared_from_this();
  }
  commands_.push_back({top, bottom, Draw{std::move(triangles), shading, std::move(held)}});
}

std::vector<SoftTriangle> SoftCommandQueue::TakeTriangleList() {
  if (spareTriangleLists_.empty()) return {};
  std::vector<SoftTriangle> list = std::move(spareTriangleLists_.back());
  spareTriangleLists_.pop_back();
  list.clear();
  return list;
}

void SoftCommandQueue::KeepTriangleList(std::vector<SoftTriangle> list) {
  // A frame draws two lists; a burst of many draws leaves no more than a few behind.
  constexpr std::size_t kKept = 4;
  if (spareTriangleLists_.size() < kKept) spareTriangleLists_.push_back(std::move(list));
}

void SoftCommandQueue::RunRows(std::int32_t top, std::int32_t bottom) { Run(top, bottom, nullptr); }

void SoftCommandQueue::RunAll(const WritableFrame* out) {
  Run(0, static_cast<std::int32_t>(target_.Desc().height), out);
}

void SoftCommandQueue::Run(std::int32_t top, std::int32_t bottom, const WritableFrame* out) {
  // Before any early return: a read-back of the target follows every run.
  AwaitPrefault();
  if (commands_.empty() && !out) return;
  const auto bands = static_cast<std::int32_t>(nextCommand_.size());
  const std::int32_t first = std::clamp(top / kBandRows, 0, bands);
  const std::int32_t end = std::clamp((bottom + kBandRows - 1) / kBandRows, first, bands);
  bandsToRun_.clear();
  for (std::int32_t band = first; band < end; ++band) {
    const std::size_t next = nextCommand_[static_cast<std::size_t>(band)];
    // A band that no waiting command writes is only marked as run, unless it is copied out.
    bool touched = out != nullptr;
    for (std::size_t i = next; i < commands_.size() && !touched; ++i) {
      touched = commands_[i].top < (band + 1) * kBandRows && commands_[i].bottom > band * kBandRows;
    }
    if (touched) {
      bandsToRun_.push_back(band);
    } else {
      nextCommand_[static_cast<std::size_t>(band)] = commands_.size();
    }
  }
  pool_.Run(static_cast<std::int32_t>(bandsToRun_.size()),
            [this, out](std::int32_t i) { RunBand(bandsToRun_[static_cast<std::size_t>(i)], out); });
  ForgetIfAllRun();
}

void SoftCommandQueue::RunBand(std::int32_t band, const WritableFrame* out) {
  const std::int32_t bandTop = band * kBandRows;
  const std::int32_t bandBottom = std::min(bandTop + kBandRows, static_cast<std::int32_t>(target_.Desc().height));
  std::size_t& next = nextCommand_[static_cast<std::size_t>(band)];
  for (; next < commands_.size(); ++next) {
    const Command& command = commands_[next];
    if (command.top >= bandBottom || command.bottom <= bandTop) continue;
    if (const auto* copy = std::get_if<Copy>(&command.work)) {
      CopySurfaceRows(copy->source->Pixels(), target_, copy->copy, bandTop, bandBottom);
      continue;
    }
    const Draw& draw = std::get<Draw>(command.work);
    SoftColumnMemo memo;
    for (const SoftTriangle& t : draw.triangles) {
      for (std::int32_t y = std::max(bandTop, t.top); y < std::min(bandBottom, t.bottom); ++y) {
        std::int32_t begin, end;
        SpanOfRow(t, y, begin, end);
        if (begin < end) {
          ShadeSpan(draw.shading, t, y, begin, end, reinterpret_cast<std::uint32_t*>(target_.PixelAt(0, y)), memo);
        }
      }
    }
  }
  if (!out) return;
  const auto width = static_cast<std::int32_t>(target_.Desc().width);
  for (std::int32_t y = bandTop; y < bandBottom; ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(target_.PixelAt(0, y));
    auto* to = reinterpret_cast<std::uint32_t*>(out->bits + static_cast<std::ptrdiff_t>(y) * out->pitch);
    for (std::int32_t x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
  }
}

void SoftCommandQueue::ForgetIfAllRun() {
  if (!std::all_of(nextCommand_.begin(), nextCommand_.end(), [this](std::size_t next) { return next == commands_.size(); })) {
    return;
  }
  Drop();
}

void SoftCommandQueue::Drop() {
  for (Command& command : commands_) {
    if (auto* copy = std::get_if<Copy>(&command.work)) {
      copy->reads->RemovePendingReader(this);
      continue;
    }
    auto& draw = std::get<Draw>(command.work);
    if (draw.texture) draw.texture->RemovePendingReader(this);
    KeepTriangleList(std::move(draw.triangles));
  }
  commands_.clear();
  std::fill(nextCommand_.begin(), nextCommand_.end(), 0);
}

}  // namespace halvarn
