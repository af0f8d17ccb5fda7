// The band pool: workers wait for a draw, take bands one at a time until none are left.
#include "render/soft/band_pool.h"

#include <algorithm>
#include <system_error>

namespace halvarn {

BandPool::BandPool(unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // More than a few dozen threads would only wait on each other for the same rows.
  threads = std::min(threads, 64u);
  for (unsigned i = 1; i < threads; ++i) {
    try {
      workers_.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      break;  // fewer threads draw the same pixels, only slower
    }
  }
}

BandPool::~BandPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void BandPool::Run(std::int32_t bands, const std::function<void(std::int32_t)>& work) {
  if (workers_.empty() || bands <= 1) {
    for (std::int32_t band = 0; band < bands; ++band) work(band);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    work_ = &work;
    bands_ = bands;
    nextBand_ = 0;
    busy_ = static_cast<unsigned>(workers_.size());
    ++generation_;
  }
  wake_.notify_all();
  TakeBands();
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return busy_ == 0; });
  work_ = nullptr;
}

void BandPool::TakeBands() {
  for (;;) {
    std::int32_t band;
    const std::function<void(std::int32_t)>* work;
    {
      std::lock_guard lock(mutex_);
      if (nextBand_ >= bands_) return;
      band = nextBand_++;
      work = work_;
    }
    (*work)(band);
  }
}

void BandPool::Serve() {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    TakeBands();
    std::lock_guard lock(mutex_);
    if (--busy_ == 0) finished_.notify_one();
  }
}

}  // namespace halvarn
