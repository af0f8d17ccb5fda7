// CSaverApp: the application object, from start-up to the end of the run mode's event loop.
#pragma once
#include <QApplication>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/display_loss.h"
#include "app/message_box_messages.h"
#include "app/qt_start.h"
#include "render/running_saver.h"
#include "settings/qsettings_store.h"

namespace halvarn {

class CSaverApp {
 public:
  // The command line is parsed as the process received it; Qt is given the program name
  // alone (QtArguments).
  CSaverApp(int argc, char** argv);
  // Destroys the main window first (releasing the scene), then the QApplication.
  ~CSaverApp();
  CSaverApp(const CSaverApp&) = delete;
  CSaverApp& operator=(const CSaverApp&) = delete;

  // Installs the message boxes and the OpenGL graphics system, resolves the data directory
  // from the settings store and parses the command line.
  SaverCommand StartUp();

  // StartUp, then the run mode's action. True when the event loop is to run (Preview and
  // Saver); false when the process is to end now (Setup after its dialog closed, None, a
  // preview without an existing host window).
  bool InitInstance();

  // The event loop; returns the process's exit code.
  int Run();

 private:
  // QApplication is made only for the modes that show something, so that an unknown
  // command ends at once even without a display. A display platform that cannot start ends
  // the process with a reason and status 1 (PlatformStartGuard).
  QApplication& Application();
  bool CreatePreview(std::uint32_t host);
  // False when the saver ran to its end on layer-shell surfaces of its own (no Qt window).
  bool CreateFullScreenSaver();

  std::vector<std::string> arguments_;
  QtArguments qtArguments_;
  QSettingsStore settings_;
  // The one saver of the run mode, drawn by its view or previewed by the setup dialog.
  RunningSaver saver_{settings_};
  MessageBoxMessages messages_;
  std::unique_ptr<QApplication> application_;
  // From the application's start until just before it goes.
  std::optional<DisplayLoss> displayLoss_;
  QPointer<QObject> m_pMainWnd;
};

}  // namespace halvarn
