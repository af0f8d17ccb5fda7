// Start-up and event loop of the saver inside a host's window.
#include "app/xscreensaver/host_saver.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/data_dir.h"
#include "base/user_messages.h"
#include "app/qt_start.h"
#include "app/xscreensaver/host_command.h"
#include "app/xscreensaver/stop_signals.h"
#include "render/gl/gl_graphics_system.h"
#include "settings/qsettings_store.h"
#include "view/hosted_view.h"

namespace halvarn {

namespace {

std::string HexId(std::uint32_t window) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", window);
  return text;
}

}  // namespace

int RunHostSaver(int& argc, char** argv) {
  // First of all, so that no stop signal meets its default action during start-up.
  StopSignals stopSignals;
  if (!stopSignals.Installed()) return 1;
  const HostCommand command = ParseHostCommand(argc, argv, std::getenv(kHostWindowVariable));
  if (!command.error.empty()) {
    ShowUserMessage(command.error);
    return 1;
  }

  // The host's window is an X11 window even in a session that would give Qt another platform.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QtArguments qtArguments(argv[0]);
  const std::unique_ptr<QGuiApplication> started = StartQtApplication<QGuiApplication>(qtArguments);
  QGuiApplication& application = *started;
  stopSignals.QuitEventLoopOnSignal();

  QSettingsStore settings;
  SetAppSettings(&settings);
  SetGraphicsSystemFactory([] { return std::make_unique<GlGraphicsSystem>(); });
  ResolveDataDir();

  // The host decides when the saver is seen, so every tick draws; input is the host's.
  std::unique_ptr<HostedView> view =
      HostedView::Create(command.window, HostedViewOptions{DrawPolicy::Always, /*passInputToHost=*/true});
  int status = 1;
  if (view) {
    QObject::connect(view.get(), &HostedView::hostDestroyed, &application, [] { QCoreApplication::exit(0); });
    status = application.exec();
  } else {
    ShowUserMessage("no such window: " + HexId(command.window));
  }
  view.reset();
  SetAppSettings(nullptr);
  return status;
}

}  // namespace halvarn
