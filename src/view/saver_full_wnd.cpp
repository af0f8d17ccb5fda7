// The full-screen window's placement and closing rules.
#include "view/saver_full_wnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "render/gl/gl_device.h"
#include "render/running_saver.h"
#include "view/screen_mirror.h"
#include "view/view_target.h"

namespace halvarn {

namespace {
constexpr QPointF kNoMousePos(-1, -1);
}

CSaverFullWnd::CSaverFullWnd(RunningSaver& saver) : CSaverWnd(saver, DrawPolicy::WhenProcessActive) {
  setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  connect(this, &QWindow::activeChanged, this, &CSaverFullWnd::CloseUnlessFocusStaysWithUs);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) Close();
  });
}

CSaverFullWnd::~CSaverFullWnd() { QCoreApplication::quit(); }

void CSaverFullWnd::CreateFullScreen() {
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) setScreen(primary);
  setWindowStates(Qt::WindowFullScreen);
  CreateView(primary ? primary->geometry() : QRect(), nullptr);
  // Without a window manager nobody else gives the new window the keyboard.
  requestActivate();
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) continue;
    mirrors_.push_back(std::make_unique<ScreenMirror>(screen, *this));
    connect(mirrors_.back().get(), &QWindow::activeChanged, this, &CSaverFullWnd::CloseUnlessFocusStaysWithUs);
  }
}

void CSaverFullWnd::exposeEvent(QExposeEvent* event) {
  CSaverWnd::exposeEvent(event);
  ShowFramesInMirrors();
}

void CSaverFullWnd::ShowFramesInMirrors() {
  if (mirrorsShown_ || mirrors_.empty()) return;
  if (auto* software = dynamic_cast<SoftViewTarget*>(&RenderTarget())) {
    for (const auto& mirror : mirrors_) software->AddMirror(*mirror, *mirror->Canvas());
  } else {
    auto* device = dynamic_cast<GlDevice*>(saver_.scene.device.get());
    if (!device) return;
    for (const auto& mirror : mirrors_) device->AddMirror(mirror.get());
  }
  mirrorsShown_ = true;
}

void CSaverFullWnd::closeEvent(QCloseEvent* event) { event->ignore(); }

void CSaverFullWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPointF position = event->position();
  if (firstMousePos == kNoMousePos) {
    firstMousePos = position;
  } else if (position != firstMousePos) {
    Close();
  }
}

void CSaverFullWnd::mousePressEvent(QMouseEvent* event) {
  switch (event->button()) {
    case Qt::LeftButton:
    case Qt::MiddleButton:
    case Qt::RightButton:
      Close();
      break;
    default:
      break;
  }
}

void CSaverFullWnd::keyPressEvent(QKeyEvent*) { Close(); }

void CSaverFullWnd::Close() { End(); }

void CSaverFullWnd::CloseUnlessFocusStaysWithUs() {
  // Focus passing between the saver's own windows (a compositor gives it to the last one
  // mapped) is no sign of life.
  const QWindow* focus = QGuiApplication::focusWindow();
  if (focus == this) return;
  for (const auto& mirror : mirrors_) {
    if (focus == mirror.get()) return;
  }
  Close();
}

}  // namespace halvarn
