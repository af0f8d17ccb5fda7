// The full-screen window's placement and closing rules.
#include "view/saver_full_wnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace halvarn {

namespace {

constexpr QPointF kNoMousePos(-1, -1);

// The first mouse position seen over the full-screen window, in its own coordinates;
// kept for the rest of the process. Unrounded: on a scaled screen a move of one device
// pixel is a fraction of a logical one.
QPointF firstMousePos = kNoMousePos;

}  // namespace

CSaverFullWnd::CSaverFullWnd() {
  setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  connect(this, &QWindow::activeChanged, this, [this] {
    if (!isActive()) Close();
  });
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) Close();
  });
}

CSaverFullWnd::~CSaverFullWnd() { QCoreApplication::quit(); }

void CSaverFullWnd::CreateFullScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  setWindowStates(Qt::WindowFullScreen);
  CreateView(screen ? screen->geometry() : QRect(), nullptr);
  // Without a window manager nobody else gives the new window the keyboard.
  requestActivate();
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

}  // namespace halvarn
