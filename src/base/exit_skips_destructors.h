// An exit() while the display is in use ends the process at once, without exit-time destructors.
#pragma once

namespace halvarn {

// While one lives, an exit() from anywhere (Qt's xcb or Wayland plugin when the display's
// connection breaks, Xlib's I/O error handler, our own EndProcess) flushes the standard
// streams and ends the process by _exit with status 1, or with the status the program
// declared for its own end (DeclareExitStatus). Such an exit comes from inside the event
// loop: the application object and everything it owns are still alive, but the exit-time
// destructors of static objects would run after Qt's own statics (its per-thread OpenGL
// context storage among them) are gone, and a static holding an OpenGL resource would then
// crash by SIGSEGV. Making every such object die before the application object instead would
// not help: an exit from inside the event loop unwinds no stack, so nothing dies in order, and
// Qt's own statics would still go down with the display gone. Nothing the system would keep
// is left behind by skipping them: the frame memory shared with the X server is a file
// descriptor, which the kernel reclaims with the process. Made once Qt is up, so that the exit handler it registers runs before the
// exit-time destructors of everything made until then; one at a time; its end declares the
// orderly end, after which exit() runs as usual.
class ExitSkipsDestructors {
 public:
  ExitSkipsDestructors();
  ~ExitSkipsDestructors();
  ExitSkipsDestructors(const ExitSkipsDestructors&) = delete;
  ExitSkipsDestructors& operator=(const ExitSkipsDestructors&) = delete;
};

// The status an exit() that follows is the program's own end with, while a guard lives.
void DeclareExitStatus(int status);

}  // namespace halvarn
