// A small pool of threads that draw bands of rows: made once with the device, woken for each draw.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace halvarn {

class BandPool {
 public:
  // threads counts the caller too: 1 draws everything on the calling thread. 0 takes the
  // machine's cores.
  explicit BandPool(unsigned threads);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  // Calls work(band) once for every band in 0..bands-1, spread over the pool and the
  // calling thread, and returns when all are done.
  void Run(std::int32_t bands, const std::function<void(std::int32_t band)>& work);

 private:
  void Serve();
  void TakeBands();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  const std::function<void(std::int32_t)>* work_ = nullptr;
  std::int32_t bands_ = 0;
  std::int32_t nextBand_ = 0;
  std::uint64_t generation_ = 0;
  unsigned busy_ = 0;
  bool stopping_ = false;
};

}  // namespace halvarn
