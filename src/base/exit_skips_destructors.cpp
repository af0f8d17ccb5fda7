// The exit handler that ends the process by _exit while the display is in use.
#include "base/exit_skips_destructors.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace halvarn {

namespace {

// Atomic: Qt's plugins may call exit() from a thread of their own.
std::atomic<bool> armed{false};
std::atomic<int> declaredStatus{1};

void EndWithoutDestructors() {
  if (!armed) return;
  std::fflush(nullptr);
  _exit(declaredStatus);
}

}  // namespace

ExitSkipsDestructors::ExitSkipsDestructors() {
  // Registered once; atexit handlers cannot be taken back, so a later guard only re-arms it.
  static const bool registered = std::atexit(EndWithoutDestructors) == 0;
  (void)registered;
  declaredStatus = 1;
  armed = true;
}

ExitSkipsDestructors::~ExitSkipsDestructors() { armed = false; }

void DeclareExitStatus(int status) { declaredStatus = status; }

}  // namespace halvarn
