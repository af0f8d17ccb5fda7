// The background worker's thread and its queue of jobs.
#include "cloud/background_worker.h"

namespace halvarn {

BackgroundWorker::~BackgroundWorker() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so Serve cannot check its wait predicate and then sleep past the change.
    ending_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::future<void> BackgroundWorker::Run(std::function<void()> job) {
  // The thread is made with the first job; if std::thread throws here, nothing has been queued
  // yet.
  if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
  std::packaged_task<void()> task(std::move(job));
  std::future<void> done = task.get_future();
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(task));
  }
  wake_.notify_one();
  return done;
}

void BackgroundWorker::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
    // Returns only once ending_ is set and the queue is empty, so jobs queued before destruction
    // still run.
    if (jobs_.empty()) return;
    std::packaged_task<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace halvarn
