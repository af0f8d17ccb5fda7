// The halvarn executable: the screen saver's entry.
#include "app/saver_app.h"

int main(int argc, char** argv) {
  halvarn::CSaverApp app(argc, argv);
  if (!app.InitInstance()) return 0;
  return app.Run();
}
