// The full-screen window's placement and closing rules.
#include "view/saver_full_wnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "view/screen_view.h"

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
    screenViews_.push_back(std::make_unique<ScreenView>(screen, *this));
    connect(screenViews_.back().get(), &QWindow::activeChanged, this, &CSaverFullWnd::CloseUnlessFocusStaysWithUs);
  }
}

void CSaverFullWnd::DrawFurtherViews() {
  // One set-up a frame at most (a sky and a glare decoded and scaled, tenths of a second at
  // 1920x1080): the primary's first frame comes first, and the frames after it stay close.
  bool setUpDone = false;
  for (const auto& view : screenViews_) {
    if (!setUpDone && view->NeedsSetUp()) {
      view->SetUp(saver_);
      setUpDone = true;
    }
    view->DrawFrame(saver_);
  }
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
  for (const auto& view : screenViews_) {
    if (focus == view.get()) return;
  }
  Close();
}

}  // namespace halvarn
