// Stop signals end the saver with status 0: through the event loop, also for a signal that
// came before the loop ran, and by the deadline when the loop is held up.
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

TEST(StopSignals, EachStopSignalQuitsTheLoopWithStatusZero) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    StopSignals stop;
    ASSERT_TRUE(stop.Installed());
    QCoreApplication app(argc, argv);
    stop.QuitEventLoopOnSignal();
    QTimer::singleShot(0, [signal] { raise(signal); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });  // the signal was lost
    EXPECT_EQ(app.exec(), 0) << strsignal(signal);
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
// ends within a second of SIGTERM, with status 0.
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
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace halvarn
