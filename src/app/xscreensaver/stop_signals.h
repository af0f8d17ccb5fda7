// Ends the saver's event loop when its host stops it with SIGTERM, SIGINT or SIGHUP, so that
// the saver can clean up and then end by that same signal.
#pragma once
#include <memory>

class QSocketNotifier;

namespace halvarn {

// One per process, made before the application so that no stop signal meets the default
// action. The handlers do only async-signal-safe work: they write a byte into a pipe and
// arm a deadline. Once the event loop watches the pipe (QuitEventLoopOnSignal) the byte
// quits it with status 0, also for a signal that came before; the caller then cleans up and
// calls EndBySignal(Received()). The hosts expect the saver gone promptly (XScreenSaver
// waits for it, xsecurelock restarts what lingers), so when the loop is held up, by start-up
// or a first frame still being set up, the deadline ends the process by the signal
// kStopDeadlineMs after it came. Dying by the signal, not exiting, is what the hosts log as
// a normal end ("exited normally with SIGTERM").
class StopSignals {
 public:
  // A frame at 1920 x 1080 on software OpenGL on a loaded machine can take most of a
  // second; half a second leaves the rest of the second for the scheduler and the exit.
  static constexpr int kStopDeadlineMs = 500;

  StopSignals();
  ~StopSignals();  // restores the previous handlers
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // False when the pipe, the deadline timer or a handler could not be set up; the reason has
  // gone to the user-message channel.
  bool Installed() const { return installed_; }

  // Needs the application object; call once.
  void QuitEventLoopOnSignal();

  // The first stop signal that came, 0 while none has.
  int Received() const;

  // Ends the process by signal with its default action (which for the stop signals is to
  // terminate), whatever handler is installed.
  [[noreturn]] static void EndBySignal(int signal);

 private:
  bool installed_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace halvarn
