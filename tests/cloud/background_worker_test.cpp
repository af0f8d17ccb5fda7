// The background worker: jobs run one at a time in the order given, each future tells when
// its job is done, and a worker that ends still runs what it was handed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "cloud/background_worker.h"

namespace halvarn {
namespace {

TEST(BackgroundWorkerTest, RunsJobsInOrderAndFinishesThemBeforeItEnds) {
  std::vector<int> done;
  std::future<void> first;
  {
    BackgroundWorker worker;
    // The first job is slow, so the others queue behind it and the worker ends with work left.
    first = worker.Run([&done] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      done.push_back(1);
    });
    for (int job = 2; job <= 4; ++job) worker.Run([&done, job] { done.push_back(job); });
  }
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

TEST(BackgroundWorkerTest, AFutureIsReadyOnceItsJobHasRun) {
  BackgroundWorker worker;
  for (int round = 0; round < 3; ++round) {
    int value = 0;
    worker.Run([&value, round] { value = round + 1; }).get();
    EXPECT_EQ(value, round + 1);
  }
}

}  // namespace
}  // namespace halvarn
