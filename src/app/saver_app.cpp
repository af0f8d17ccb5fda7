// Start-up on Qt and the action for each run mode.
#include "app/saver_app.h"

#include <memory>

#include "app/graphics_choice.h"
#include "app/qt_start.h"
#include "app/start_up.h"
#include "app/x11_only_forms.h"
#include "base/data_dir.h"
#include "setup/setup_run_mode.h"
#include "view/hosted_view.h"
#include "view/saver_full_wnd.h"

namespace halvarn {

CSaverApp::CSaverApp(int argc, char** argv)
    : arguments_(argv, argv + argc), qtArguments_(argc > 0 ? argv[0] : nullptr) {}

CSaverApp::~CSaverApp() {
  delete m_pMainWnd.data();
  SetUserMessages(nullptr);
  SetAppSettings(nullptr);
}

QApplication& CSaverApp::Application() {
  if (!application_) {
    application_ = StartQtApplication<QApplication>(qtArguments_);
    displayLoss_.emplace();
  }
  return *application_;
}

SaverCommand CSaverApp::StartUp() {
  SetAppSettings(&settings_);
  SetUserMessages(&messages_);
  InstallGraphicsSystem();
  std::vector<const char*> argv;
  for (const std::string& argument : arguments_) argv.push_back(argument.c_str());
  return RunStartUpSequence(static_cast<int>(argv.size()), argv.data(), ExecutablePath());
}

bool CSaverApp::InitInstance() {
  const SaverCommand command = StartUp();
  switch (command.mode) {
    case RunMode::Setup:
      Application();
      EndIfX11WindowUnreachable(command);
      RunSetupDialog(command.window);
      return false;
    case RunMode::Preview:
      return CreatePreview(command.window);
    case RunMode::Saver:
      CreateFullScreenSaver();
      return true;
    case RunMode::None:
      break;
  }
  return false;
}

int CSaverApp::Run() { return Application().exec(); }

bool CSaverApp::CreatePreview(std::uint32_t host) {
  // Nothing to look for without a window id: end before touching the display.
  if (host == 0) return false;
  Application();
  EndIfX11WindowUnreachable({RunMode::Preview, host});
  std::unique_ptr<HostedView> preview = HostedView::Create(host, HostedViewOptions{});
  if (!preview) return false;
  // The view was the host's child and went with it: the main window is gone.
  QObject::connect(preview.get(), &HostedView::hostDestroyed, &Application(), &QCoreApplication::quit);
  m_pMainWnd = preview.release();
  return true;
}

void CSaverApp::CreateFullScreenSaver() {
  Application();
  auto* window = new CSaverFullWnd();
  window->CreateFullScreen();
  m_pMainWnd = window;
}

}  // namespace halvarn
