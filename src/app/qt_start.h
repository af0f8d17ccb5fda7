// Starting Qt's application object: the arguments it sees, and a platform that cannot start or a screen it cannot draw on ending the process with a reason.
#pragma once
#include <memory>
#include <string>

namespace halvarn {

// The command line Qt's application object is given: the program name alone. The saver reads
// its own command line apart from Qt, so nothing after the arguments it names (-platform,
// -display, -reverse ...) changes how Qt starts. Must outlive the application object.
class QtArguments {
 public:
  // programName may be null (a process started with an empty argv).
  explicit QtArguments(const char* programName);
  QtArguments(const QtArguments&) = delete;
  QtArguments& operator=(const QtArguments&) = delete;

  int& Argc() { return argc_; }
  char** Argv() { return argv_; }

 private:
  std::string programName_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
};

// While it lives, a display platform that Qt cannot start (no reachable X display, an unknown
// or unusable QT_QPA_PLATFORM) ends the process with one line on standard error and status 1
// instead of Qt's abort. Qt reports that failure only as a fatal message, so the guard holds
// Qt's messages back: the fatal one becomes the reason, and the others are passed on unchanged
// when the guard ends. Meant to span the application object's construction, on one thread.
class PlatformStartGuard {
 public:
  PlatformStartGuard();
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

// For the saver's own forms (full screen, preview, host mode), before Qt starts: with no
// session bus named (DBUS_SESSION_BUS_ADDRESS unset) and none at $XDG_RUNTIME_DIR/bus, names
// one that refuses at once. Qt's accessibility bridge asks the session bus as the first
// window shows, and libdbus would otherwise autolaunch one: a fork and a search of PATH for
// dbus-launch on the way to the first frame (25 ms here), and a bus daemon started for a
// screen saver, where no assistive technology could be listening. The setup dialog keeps
// the default.
void KeepSessionBusFromAutolaunching();

// For the saver's own forms, before Qt starts: no input method (QT_IM_MODULE=none), whatever
// the session names. Nothing in them takes text, and a key still reaches the window, and
// ends the saver, without one; Qt's default would load the compose table's plugin on the way
// to the first frame (about 2 ms of processor time here), and a session's ibus would talk to
// its daemon over D-Bus. The setup dialog keeps the session's, for its number fields.
void KeepInputMethodOut();

// Both of the above: what the saver's own forms (full screen, preview, host mode) set before
// Qt starts.
void PrepareSaverFormStart();

// With the application object made: an X screen the saver cannot draw on (too few bits per
// pixel, no TrueColor) ends the process with one line on standard error, "<program>: reason",
// and status 1, before any window appears.
void EndIfScreenUndrawable(const char* program);

// Constructs the application object (QApplication, QGuiApplication) under a PlatformStartGuard
// and checks its screen (EndIfScreenUndrawable).
template <typename Application>
std::unique_ptr<Application> StartQtApplication(QtArguments& arguments) {
  std::unique_ptr<Application> application;
  {
    const PlatformStartGuard guard;
    application = std::make_unique<Application>(arguments.Argc(), arguments.Argv());
  }
  EndIfScreenUndrawable("Halvarn");
  return application;
}

}  // namespace halvarn
