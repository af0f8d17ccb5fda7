// Stop signals quit the saver's event loop, also for a signal that came before the loop ran,
// and the saver then ends by that signal; the deadline ends a held-up saver by the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <thread>

#include "app/xscreensaver/stop_signals.h"

namespace halvarn {
namespace {

int argc = 1;
char name[] = "stop_signals_test";
char* argv[] = {name, nullptr};

TEST(StopSignals, EachStopSignalQuitsTheLoopAndIsKept) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    StopSignals stop;
    ASSERT_TRUE(stop.Installed());
    EXPECT_EQ(stop.Received(), 0);
    QCoreApplication app(argc, argv);
    stop.QuitEventLoopOnSignal();
    QTimer::singleShot(0, [signal] { raise(signal); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });  // the signal was lost
    EXPECT_EQ(app.exec(), 0) << strsignal(signal);
    EXPECT_EQ(stop.Received(), signal);
  }
}

TEST(StopSignals, ASignalBeforeTheApplicationExistsIsNotLost) {
  StopSignals stop;
  raise(SIGTERM);
  QCoreApplication app(argc, argv);
  stop.QuitEventLoopOnSignal();
  QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
  EXPECT_EQ(app.exec(), 0);
}

// A saver whose main thread is busy (here: asleep for 10 s, as in a long first frame) still
// ends within a second of SIGTERM, by SIGTERM, as a parent sees it.
TEST(StopSignals, ADeadlineEndsAHeldUpProcess) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StopSignals stop;
    QCoreApplication app(argc, argv);
    stop.QuitEventLoopOnSignal();
    const char byte = stop.Installed() ? 1 : 0;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    _exit(4);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  pid_t reaped = 0;
  while ((reaped = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() - sent < std::chrono::seconds(3)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto elapsed = std::chrono::steady_clock::now() - sent;
  if (reaped == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "still running 3 s after SIGTERM";
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  close(ready[0]);
  close(ready[1]);
}

// After the loop has quit and everything is cleaned up, the process ends by the signal that
// stopped it, even with the handlers still installed.
TEST(StopSignals, EndBySignalEndsTheProcessByThatSignal) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      StopSignals stop;
      {
        QCoreApplication app(argc, argv);
        stop.QuitEventLoopOnSignal();
        QTimer::singleShot(0, [signal] { raise(signal); });
        if (app.exec() != 0) _exit(5);
      }
      StopSignals::EndBySignal(stop.Received());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal) << ": status " << status;
  }
}

}  // namespace
}  // namespace halvarn
