// The self-pipe behind StopSignals, and the deadline that bounds a held-up stop.
#include "app/xscreensaver/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/user_messages.h"

namespace halvarn {

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};

// Shared with the handlers, which can reach nothing else.
int signalPipe[2] = {-1, -1};
volatile sig_atomic_t receivedSignal = 0;
timer_t deadline{};
std::array<struct sigaction, kStopSignals.size()> previousStop{};
struct sigaction previousAlarm{};

void OnStopSignal(int signal) {
  const int savedErrno = errno;
  if (receivedSignal == 0) receivedSignal = signal;
  const char byte = 1;
  // A full pipe already holds a wake-up; losing this byte loses nothing.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  itimerspec when{};
  when.it_value.tv_sec = StopSignals::kStopDeadlineMs / 1000;
  when.it_value.tv_nsec = (StopSignals::kStopDeadlineMs % 1000) * 1000000L;
  timer_settime(deadline, 0, &when, nullptr);
  errno = savedErrno;
}

void OnDeadline(int) { StopSignals::EndBySignal(receivedSignal); }

bool SetHandler(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(signal, &action, previous) == 0;
}

bool Fail(const char* what) {
  ShowUserMessage(std::string("cannot watch for stop signals: ") + what + ": " + std::strerror(errno));
  return false;
}

bool InstallHandlers() {
  receivedSignal = 0;
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return Fail("pipe");
  sigevent expiry{};
  expiry.sigev_notify = SIGEV_SIGNAL;
  expiry.sigev_signo = SIGALRM;
  if (timer_create(CLOCK_MONOTONIC, &expiry, &deadline) != 0) return Fail("timer");
  if (!SetHandler(SIGALRM, OnDeadline, &previousAlarm)) return Fail("SIGALRM");
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    if (!SetHandler(kStopSignals[i], OnStopSignal, &previousStop[i])) return Fail("handler");
  }
  return true;
}

}  // namespace

// Async-signal-safe: the deadline's handler calls it.
void StopSignals::EndBySignal(int signal) {
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Only reached for a signal whose default action is not to terminate.
  _exit(128 + signal);
}

int StopSignals::Received() const { return receivedSignal; }

StopSignals::StopSignals() : installed_(InstallHandlers()) {}

StopSignals::~StopSignals() {
  if (!installed_) return;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) sigaction(kStopSignals[i], &previousStop[i], nullptr);
  timer_delete(deadline);
  sigaction(SIGALRM, &previousAlarm, nullptr);
  notifier_.reset();
  close(signalPipe[0]);
  close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

void StopSignals::QuitEventLoopOnSignal() {
  if (!installed_ || notifier_) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] {
    char bytes[16];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::exit(0);
  });
}

}  // namespace halvarn
