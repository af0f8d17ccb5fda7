// The view's scene set-up on its first paint and its frame timer.
#include "view/saver_wnd.h"

#include <QCursor>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QTimerEvent>

#include "render/frame.h"
#include "render/scene_resources.h"

namespace halvarn {

namespace {

constexpr int kFramePeriodMs = 30;

// Set when InitScene first succeeds, never reset: one scene per process.
bool sceneReady = false;

// Set while a set-up or a frame runs. A message box shown from inside one runs its own
// event loop, and a paint or tick arriving there must not start the scene over or draw
// into the half-done frame.
bool sceneBusy = false;

class SceneBusy {
 public:
  SceneBusy() { sceneBusy = true; }
  ~SceneBusy() { sceneBusy = false; }
  SceneBusy(const SceneBusy&) = delete;
  SceneBusy& operator=(const SceneBusy&) = delete;
};

}  // namespace

CSaverWnd::CSaverWnd(DrawPolicy drawPolicy) : drawPolicy_(drawPolicy) {
  setSurfaceType(QSurface::OpenGLSurface);
  setFormat(GlSurfaceFormat());
  setCursor(Qt::BlankCursor);
}

CSaverWnd::~CSaverWnd() { ReleaseScene(); }

void CSaverWnd::CreateView(const QRect& rect, QWindow* parent) {
  setParent(parent);
  setGeometry(rect);
  setVisible(true);
}

Size CSaverWnd::ClientSize() const {
  const QSize pixels = size() * devicePixelRatio();
  return {pixels.width(), pixels.height()};
}

QWindow* CSaverWnd::GlWindow() const { return const_cast<CSaverWnd*>(this); }

void CSaverWnd::exposeEvent(QExposeEvent*) {
  if (isExposed()) Paint();
}

void CSaverWnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() != frameTimer_.timerId()) {
    QWindow::timerEvent(event);
    return;
  }
  DrawIfAllowed(DrawOccasion::Tick);
}

void CSaverWnd::Paint() {
  if (sceneBusy) return;
  if (!sceneReady) {
    bool ready;
    {
      SceneBusy busy;
      ready = InitScene(*this);
    }
    // No scene, no timer: the next paint tries again from the start.
    if (!ready) return;
    sceneReady = true;
    frameTimer_.start(kFramePeriodMs, Qt::PreciseTimer, this);
  }
  DrawIfAllowed(DrawOccasion::Paint);
}

void CSaverWnd::DrawIfAllowed(DrawOccasion occasion) {
  if (sceneBusy) return;
  if (drawPolicy_ == DrawPolicy::WhenActive && !ViewIsActive(*this, occasion)) return;
  if (drawPolicy_ == DrawPolicy::WhenProcessActive && !ViewIsActive(*this, occasion) && !QGuiApplication::focusWindow()) {
    return;
  }
  SceneBusy busy;
  RenderFrame();
}

}  // namespace halvarn
