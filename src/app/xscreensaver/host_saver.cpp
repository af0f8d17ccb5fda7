// Start-up and event loop of the saver inside a host's window.
#include "app/xscreensaver/host_saver.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/deferred_accessibility.h"
#include "app/display_loss.h"
#include "app/early_pictures.h"
#include "app/graphics_choice.h"
#include "app/qt_start.h"
#include "app/layer_shell/layer_shell_run.h"
#include "app/start_up.h"
#include "app/xscreensaver/fps_overlay.h"
#include "app/xscreensaver/host_command.h"
#include "base/user_messages.h"
#include "cloud/shared_random.h"
#include "render/running_saver.h"
#include "settings/overriding_settings_store.h"
#include "settings/qsettings_store.h"
#include "view/hosted_view.h"
#include "view/x11_windows.h"

namespace halvarn {

namespace {

std::string HexId(std::uint32_t window) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", window);
  return text;
}

std::string_view ProgramName(const char* path) {
  const std::string_view name = path ? path : "halvarn";
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool IsRootWindow(std::uint32_t window) {
  const auto position = x11::PositionInTree(window);
  return position && position->parent == 0;
}

// The scene in the host's window until the host destroys it (0); 1 when the window cannot
// host it. A stop signal ends the process wherever it is (EndAtOnceOnStopSignals).
int DrawIntoHost(const HostCommand& command, const char* programPath) {
  if (command.options.display) setenv("DISPLAY", command.options.display->c_str(), 1);
  // The host's window is an X11 window even in a session that would give Qt another platform.
  qputenv("QT_QPA_PLATFORM", "xcb");
  PrepareSaverFormStart();
  // The saver's settings and data directory come first, so that its pictures decode while
  // Qt starts; the application object still outlives the saver.
  QtArguments qtArguments(programPath);
  std::unique_ptr<QGuiApplication> started;
  QSettingsStore storedSettings;
  OverridingSettingsStore settings(storedSettings);
  OverrideStoredSettings(command.options, settings);
  RunningSaver saver(settings);
  InstallGraphicsSystem(command.options.renderer,
                        command.options.showFps ? GraphicsSystemWrapper(WithFpsOverlay) : GraphicsSystemWrapper());
  ResolveDataDir(settings, saver.params);
  if (command.options.randomStart) saver.random = RandomSequence(SeedFromClockAndProcess());
  {
    const auto earlyConnection = PreparePicturesBeforeQt(
        saver, [&command](x11::EarlyConnection& x11) { return x11.ChildWindowSize(command.window); });
    started = StartQtApplication<QGuiApplication>(qtArguments);
  }
  QGuiApplication& application = *started;
  const DisplayLoss displayLoss;

  // A child covering the root window would be a top-level window over the whole screen that
  // takes no input and that nothing ever destroys.
  if (IsRootWindow(command.window)) {
    ShowUserMessage("the root window cannot host the saver: " + HexId(command.window));
    return 1;
  }

  // The host decides when the saver is seen, so every tick draws; input is the host's.
  HostedViewOptions viewOptions{DrawPolicy::Always, /*passInputToHost=*/true};
  viewOptions.framePeriodMs = (command.options.delayUs + 500) / 1000;
  std::unique_ptr<HostedView> view = HostedView::Create(command.window, saver, viewOptions);
  int status = 1;
  if (view) {
    QObject::connect(view.get(), &HostedView::hostDestroyed, &application, [] { QCoreApplication::exit(0); });
    DeferAccessibilityPastFirstExposure(*view->View());
    status = application.exec();
  } else {
    ShowUserMessage("no such window: " + HexId(command.window));
  }
  view.reset();
  return status;
}

}  // namespace

int RunHostSaver(int argc, char** argv) {
  const HostCommand command = ParseHostCommand(argc, argv, std::getenv(kHostWindowVariable));
  switch (command.outcome) {
    case HostCommand::Outcome::Help:
      std::fputs(HostUsage(ProgramName(argv[0])).c_str(), stdout);
      return 0;
    case HostCommand::Outcome::BadOption:
      ShowUserMessage(command.error);
      std::fputs(HostUsage(ProgramName(argv[0])).c_str(), stderr);
      return 1;
    case HostCommand::Outcome::NoWindow:
      ShowUserMessage(command.error);
      return 1;
    case HostCommand::Outcome::Wallpaper:
      return RunWallpaper(command.options);
    case HostCommand::Outcome::Run:
      break;
  }
  return DrawIntoHost(command, argv[0]);
}

}  // namespace halvarn
