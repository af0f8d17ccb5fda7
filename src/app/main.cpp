// The halvarn executable: the screen saver's entry.
#include "app/saver_app.h"
#include "app/xscreensaver/host_saver.h"

int main(int argc, char** argv) {
  if (halvarn::IsHostCommandLine(argc, argv)) return halvarn::RunHostSaver(argc, argv);
  halvarn::CSaverApp app(argc, argv);
  if (!app.InitInstance()) return 0;
  return app.Run();
}
