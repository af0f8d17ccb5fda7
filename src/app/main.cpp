// The halvarn executable: the screen saver's entry.
#include "app/malloc_set_up.h"
#include "app/saver_app.h"
#include "app/xscreensaver/host_saver.h"
#include "app/xscreensaver/stop_signals.h"

int main(int argc, char** argv) {
  halvarn::SetUpMallocForStart();
  // Before any thread starts; in every mode, so that each ends as promptly when stopped.
  halvarn::EndAtOnceOnStopSignals();
  if (halvarn::IsHostCommandLine(argc, argv)) return halvarn::RunHostSaver(argc, argv);
  halvarn::CSaverApp app(argc, argv);
  if (!app.InitInstance()) return 0;
  return app.Run();
}
