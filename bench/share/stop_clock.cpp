// Times how promptly a program ends on a signal: starts it, sends the signal a given number of
// milliseconds after its exec succeeded, and prints the milliseconds from kill() to reaping it,
// and how it ended ("signal N" or "status N"). The program starts with every signal's default
// action and none blocked, as a screen-saver host starts it, whatever this tool inherited (a
// shell ignores SIGINT in a job it runs in the background). A program still running 10 s after
// the signal is killed and reported as such.
//
//   stop_clock SIGNAL DELAY_MS PROGRAM [ARGUMENT]...
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const char* what) {
  std::fprintf(stderr, "stop_clock: %s\n", what);
  return 1;
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Fail("usage: stop_clock SIGNAL DELAY_MS PROGRAM [ARGUMENT]...");
  const int signal = std::atoi(argv[1]);
  const int delayMs = std::atoi(argv[2]);
  // Closed by a successful exec, written to when it fails: reading tells the moment of exec.
  int execed[2];
  if (pipe2(execed, O_CLOEXEC) != 0) return Fail("pipe");
  const pid_t child = fork();
  if (child < 0) return Fail("fork");
  if (child == 0) {
    close(execed[0]);
    for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(argv[3], argv + 3);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(execed[1], &error, sizeof error);
    _exit(127);
  }
  close(execed[1]);
  int error = 0;
  ssize_t got;
  while ((got = read(execed[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  const Clock::time_point execTime = Clock::now();
  close(execed[0]);
  if (got > 0) return Fail("cannot start the program");

  std::this_thread::sleep_until(execTime + std::chrono::milliseconds(delayMs));
  int status = 0;
  // Ended by itself before the signal: not a stop to time.
  if (waitpid(child, &status, WNOHANG) == child) {
    std::printf("ended before the signal, status %d\n", status);
    return 1;
  }
  // Readable once the child has ended (glibc 2.36 declares pidfd_open without C linkage).
  pollfd ended{static_cast<int>(syscall(SYS_pidfd_open, child, 0)), POLLIN, 0};
  if (ended.fd < 0) return Fail("pidfd_open");
  const Clock::time_point sent = Clock::now();
  kill(child, signal);
  if (poll(&ended, 1, 10000) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    std::printf("still running 10 s after the signal\n");
    return 1;
  }
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const Clock::time_point reaped = Clock::now();
  const bool bySignal = WIFSIGNALED(status);
  std::printf("%.2f %s %d\n", MsBetween(sent, reaped), bySignal ? "signal" : "status",
              bySignal ? WTERMSIG(status) : WEXITSTATUS(status));
  return 0;
}
