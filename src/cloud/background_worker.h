// One long-lived thread that runs jobs in the order they come.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace halvarn {

// Starting a thread for every new cloud field cost the frame that asked for it more than a
// small field's whole generation: the thread is started once, with the first job, and kept.
class BackgroundWorker {
 public:
  BackgroundWorker() = default;
  // Runs the jobs already handed over, then ends the thread.
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  // Throws std::system_error when the thread cannot be started; the job has not run then.
  std::future<void> Run(std::function<void()> job);

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> jobs_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace halvarn
