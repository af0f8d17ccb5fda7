// The halvarn executable: the screen saver's entry.
#include "app/saver_app.h"
#include "app/xscreensaver/host_saver.h"
#include "app/xscreensaver/stop_signals.h"

#include <malloc.h>

int main(int argc, char** argv) {
  // One malloc arena for every thread, set before any starts: the picture threads' freed
  // buffers are then reused by the user-interface thread instead of each thread faulting in
  // an arena of its own (about 140 fewer page faults by /s's first frame). Large blocks are
  // mapped apart and the small ones mostly come from each thread's cache, so the shared lock
  // is seldom taken.
  mallopt(M_ARENA_MAX, 1);
  // Before any thread starts; in every mode, so that each ends as promptly when stopped.
  halvarn::EndAtOnceOnStopSignals();
  if (halvarn::IsHostCommandLine(argc, argv)) return halvarn::RunHostSaver(argc, argv);
  halvarn::CSaverApp app(argc, argv);
  if (!app.InitInstance()) return 0;
  return app.Run();
}
