// The view's scene set-up on its first paint and its frame timer.
#include "view/saver_wnd.h"

#include <QCursor>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimerEvent>
#include <utility>
#include <vector>

#include "render/frame.h"
#include "render/scene_pictures.h"
#include "render/scene_resources.h"
#include "view/view_target.h"

namespace halvarn {

namespace {

// Set when InitScene succeeds; cleared when the view that set it up goes and takes the scene
// with it, so that a view made later in the process sets it up anew.
bool sceneReady = false;

// Set while a set-up or a frame runs. A message box shown from inside one runs its own
// event loop, and a paint or tick arriving there must not start the scene over or draw
// into the half-done frame.
bool sceneBusy = false;

// Views whose end came while the scene was busy. Destroying one releases the scene, which
// the set-up or frame on the stack below the message box still uses: they go once it has
// returned.
std::vector<QPointer<CSaverWnd>> endsAfterScene;

// Whether the last frame drawn was presented; the device's back buffer then still holds it.
bool lastFramePresented = false;

class SceneBusy {
 public:
  SceneBusy() { sceneBusy = true; }
  ~SceneBusy() {
    sceneBusy = false;
    for (const QPointer<CSaverWnd>& view : std::exchange(endsAfterScene, {})) {
      if (view) view->deleteLater();
    }
  }
  SceneBusy(const SceneBusy&) = delete;
  SceneBusy& operator=(const SceneBusy&) = delete;
};

}  // namespace

CSaverWnd::CSaverWnd(DrawPolicy drawPolicy, int framePeriodMs)
    : renderTarget_(MakeViewTarget(*this)), drawPolicy_(drawPolicy), framePeriodMs_(framePeriodMs) {
  setCursor(Qt::BlankCursor);
}

CSaverWnd::~CSaverWnd() {
  ReleaseScene();
  sceneReady = false;
}

void CSaverWnd::CreateView(const QRect& rect, QWindow* parent) {
  // Qt hands the keyboard to a window that is clicked unless it refuses focus.
  if (parent) setFlag(Qt::WindowDoesNotAcceptFocus);
  setParent(parent);
  setGeometry(rect);
  // The pictures load while the window and its device are made (tens of milliseconds with a
  // software rasteriser); the first paint sets the scene up with them.
  if (!sceneReady) {
    const QSize pixels = rect.size() * devicePixelRatio();
    PrepareScenePictures({pixels.width(), pixels.height()});
  }
  setVisible(true);
}

void CSaverWnd::End() {
  if (ending_) return;
  ending_ = true;
  frameTimer_.stop();
  if (sceneBusy) {
    endsAfterScene.emplace_back(this);
  } else {
    deleteLater();
  }
}

void CSaverWnd::exposeEvent(QExposeEvent*) {
  if (isExposed()) Paint();
}

void CSaverWnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() != frameTimer_.timerId()) {
    QWindow::timerEvent(event);
    return;
  }
  if (!sceneBusy && !ending_ && MayDraw(DrawOccasion::Tick)) DrawFrame();
}

void CSaverWnd::Paint() {
  if (sceneBusy || ending_) return;
  if (!sceneReady) {
    bool ready;
    {
      SceneBusy busy;
      lastFramePresented = false;
      ready = InitScene(*renderTarget_);
    }
    // No scene, no timer: the next paint tries again from the start.
    if (!ready) return;
    sceneReady = true;
    // The set-up's message boxes may have seen the view's end.
    if (ending_) return;
    frameTimer_.start(framePeriodMs_, Qt::PreciseTimer, this);
  }
  if (MayDraw(DrawOccasion::Paint)) {
    DrawFrame();
  } else if (lastFramePresented) {
    // Uncovered while it may not draw: without this the window keeps the pixels of whatever
    // covered it. The last frame is shown again and the scene does not move.
    PresentLastFrame();
  }
}

bool CSaverWnd::MayDraw(DrawOccasion occasion) const {
  switch (drawPolicy_) {
    case DrawPolicy::Always:
      return true;
    case DrawPolicy::WhenActive:
      return ViewIsActive(*this, occasion);
    case DrawPolicy::WhenProcessActive:
      return ViewIsActive(*this, occasion) || QGuiApplication::focusWindow() != nullptr;
  }
  return false;
}

void CSaverWnd::DrawFrame() {
  SceneBusy busy;
  lastFramePresented = RenderFrame();
}

}  // namespace halvarn
