// A stop signal ends the process by that signal wherever its threads are, also when the
// parent handed it the signal ignored and blocked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "app/xscreensaver/stop_signals.h"

namespace halvarn {
namespace {

TEST(StopSignals, EndTheProcessBySignalThoughTheParentIgnoredAndBlockedThem) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As a shell leaves a background job (SIGINT ignored) or nohup does (SIGHUP).
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);
      for (const int stop : {SIGTERM, SIGINT, SIGHUP}) std::signal(stop, SIG_IGN);
      EndAtOnceOnStopSignals();
      // Both threads busy, as during start-up: neither is waiting for the signal.
      std::thread worker([] { std::this_thread::sleep_for(std::chrono::seconds(30)); });
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(3);
      std::this_thread::sleep_for(std::chrono::seconds(30));
      _exit(4);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(kill(child, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ": status " << status;
  }
}

}  // namespace
}  // namespace halvarn
