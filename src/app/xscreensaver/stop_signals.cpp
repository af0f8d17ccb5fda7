// The stop signals' default action, whatever the parent left.
#include "app/xscreensaver/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <initializer_list>

namespace halvarn {

void EndAtOnceOnStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaddset(&stopSignals, signal);
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
}

}  // namespace halvarn
