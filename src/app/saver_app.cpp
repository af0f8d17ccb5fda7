// Start-up on Qt and the action for each run mode.
#include "app/saver_app.h"

#include <memory>

#include "app/deferred_accessibility.h"
#include "app/early_pictures.h"
#include "app/graphics_choice.h"
#include "app/layer_shell/layer_shell_run.h"
#include "app/qt_start.h"
#include "app/start_up.h"
#include "app/x11_only_forms.h"
#include "base/data_dir.h"
#include "setup/setup_run_mode.h"
#include "view/hosted_view.h"
#include "view/layer_shell/layer_shell_client.h"
#include "view/saver_full_wnd.h"

namespace halvarn {

CSaverApp::CSaverApp(int argc, char** argv)
    : arguments_(argv, argv + argc), qtArguments_(argc > 0 ? argv[0] : nullptr) {}

CSaverApp::~CSaverApp() {
  delete m_pMainWnd.data();
  SetUserMessages(nullptr);
}

QApplication& CSaverApp::Application() {
  if (!application_) {
    application_ = StartQtApplication<QApplication>(qtArguments_);
    displayLoss_.emplace();
  }
  return *application_;
}

SaverCommand CSaverApp::StartUp() {
  SetUserMessages(&messages_);
  InstallGraphicsSystem();
  std::vector<const char*> argv;
  for (const std::string& argument : arguments_) argv.push_back(argument.c_str());
  return RunStartUpSequence(settings_, saver_.params, static_cast<int>(argv.size()), argv.data(), ExecutablePath());
}

bool CSaverApp::InitInstance() {
  const SaverCommand command = StartUp();
  switch (command.mode) {
    case RunMode::Setup:
      Application();
      EndIfX11WindowUnreachable(command);
      RunSetupDialog(command.window, saver_);
      return false;
    case RunMode::Preview:
      return CreatePreview(command.window);
    case RunMode::Saver:
      return CreateFullScreenSaver();
    case RunMode::None:
      break;
  }
  return false;
}

int CSaverApp::Run() { return Application().exec(); }

bool CSaverApp::CreatePreview(std::uint32_t host) {
  // Nothing to look for without a window id: end before touching the display.
  if (host == 0) return false;
  PrepareSaverFormStart();
  {
    const auto earlyConnection =
        PreparePicturesBeforeQt(saver_, [host](x11::EarlyConnection& x11) { return x11.ChildWindowSize(host); });
    Application();
  }
  EndIfX11WindowUnreachable({RunMode::Preview, host});
  std::unique_ptr<HostedView> preview = HostedView::Create(host, saver_, HostedViewOptions{});
  if (!preview) return false;
  // The view was the host's child and went with it: the main window is gone.
  QObject::connect(preview.get(), &HostedView::hostDestroyed, &Application(), &QCoreApplication::quit);
  DeferAccessibilityPastFirstExposure(*preview->View());
  m_pMainWnd = preview.release();
  return true;
}

bool CSaverApp::CreateFullScreenSaver() {
  PrepareSaverFormStart();
  {
    // The pictures decode while Qt starts and the window is made.
    const auto earlyConnection =
        PreparePicturesBeforeQt(saver_, [](x11::EarlyConnection& x11) { return x11.PrimaryScreenSize(); });
    Application();
  }
  // Where the compositor has the layer shell, overlay surfaces of the saver's own cover panels
  // and take the keyboard at once, which Qt's full-screen windows cannot; elsewhere (Weston,
  // GNOME, X11), or when HALVARN_WAYLAND_SHELL=xdg asks for them, Qt's windows.
  if (QGuiApplication::platformName() == QLatin1String("wayland") && qgetenv("HALVARN_WAYLAND_SHELL") != "xdg") {
    std::string whyNot;
    if (std::unique_ptr<LayerShellClient> client = LayerShellClient::Connect(whyNot)) {
      const int status = RunSaverOnLayerShell(std::move(client), saver_);
      if (status != 0) EndProcess(status);
      return false;
    }
  }
  auto* window = new CSaverFullWnd(saver_);
  window->CreateFullScreen();
  DeferAccessibilityPastFirstExposure(*window);
  m_pMainWnd = window;
  return true;
}

}  // namespace halvarn
