// Ends the saver with status 0 when its host stops it with SIGTERM, SIGINT or SIGHUP.
#pragma once
#include <QObject>

class QSocketNotifier;

namespace halvarn {

// One per process. The signal handlers do only async-signal-safe work: they write a byte
// into a pipe and arm a deadline. The byte wakes the event loop through a QSocketNotifier,
// which quits it with status 0. The hosts expect the saver gone promptly (XScreenSaver
// waits for it, xsecurelock restarts what lingers), so when the loop is held up, by a first
// frame still being set up for instance, the deadline ends the process with status 0
// kStopDeadlineMs after the signal.
class QuitOnSignals : public QObject {
  Q_OBJECT

 public:
  static constexpr int kStopDeadlineMs = 800;

  explicit QuitOnSignals(QObject* parent = nullptr);
  ~QuitOnSignals() override;  // restores the previous handlers

  // False when the pipe, the deadline timer or a handler could not be set up; the reason has
  // gone to the user-message channel.
  bool Installed() const { return installed_; }

 private:
  void OnSignalByte();

  QSocketNotifier* notifier_ = nullptr;
  bool installed_ = false;
};

}  // namespace halvarn
