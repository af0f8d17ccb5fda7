// The view's scene set-up on its first paint and its frame timer.
#include "view/saver_wnd.h"

#include <QCursor>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QTimerEvent>

#include "render/frame.h"
#include "render/running_saver.h"
#include "view/view_target.h"

namespace halvarn {

// Marks the view's scene busy for its lifetime; a view whose end came meanwhile goes after it.
class CSaverWnd::SceneBusy {
 public:
  explicit SceneBusy(CSaverWnd& view) : view_(view) { view_.sceneBusy_ = true; }
  ~SceneBusy() {
    view_.sceneBusy_ = false;
    if (view_.endsAfterScene_) view_.deleteLater();
  }
  SceneBusy(const SceneBusy&) = delete;
  SceneBusy& operator=(const SceneBusy&) = delete;

 private:
  CSaverWnd& view_;
};

CSaverWnd::CSaverWnd(RunningSaver& saver, DrawPolicy drawPolicy, int framePeriodMs)
    : saver_(saver), renderTarget_(MakeViewTarget(*this)), drawPolicy_(drawPolicy), framePeriodMs_(framePeriodMs) {
  setCursor(Qt::BlankCursor);
}

CSaverWnd::~CSaverWnd() { ReleaseScene(saver_.scene); }

void CSaverWnd::CreateView(const QRect& rect, QWindow* parent) {
  // Qt hands the keyboard to a window that is clicked unless it refuses focus.
  if (parent) setFlag(Qt::WindowDoesNotAcceptFocus);
  setParent(parent);
  setGeometry(rect);
  // The pictures load while the window and its device are made (tens of milliseconds with a
  // software rasteriser); the first paint sets the scene up with them.
  if (!sceneReady) {
    const QSize pixels = rect.size() * devicePixelRatio();
    saver_.pictures.Prepare({pixels.width(), pixels.height()}, saver_.params.dataDir);
  }
  setVisible(true);
  PrefaultViewBuffer(*renderTarget_);
}

void CSaverWnd::End() {
  if (ending_) return;
  ending_ = true;
  frameTimer_.stop();
  if (sceneBusy_) {
    endsAfterScene_ = true;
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
  if (!sceneBusy_ && !ending_ && MayDraw(DrawOccasion::Tick)) DrawFrame();
}

void CSaverWnd::Paint() {
  if (sceneBusy_ || ending_) return;
  if (!sceneReady) {
    bool ready;
    {
      SceneBusy busy(*this);
      lastFramePresented_ = false;
      ready = InitScene(*renderTarget_, saver_);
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
  } else if (lastFramePresented_) {
    // Uncovered while it may not draw: without this the window keeps the pixels of whatever
    // covered it. The last frame is shown again and the scene does not move.
    PresentLastFrame(saver_.scene);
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
  SceneBusy busy(*this);
  lastFramePresented_ = RenderFrame(saver_);
  if (lastFramePresented_) DrawFurtherViews();
}

}  // namespace halvarn
