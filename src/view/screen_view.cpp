// The further screens' full-screen windows: placement, their own scene objects and frames, and passing input on.
#include "view/screen_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>

#include "render/frame.h"
#include "view/view_target.h"

namespace halvarn {

ScreenView::ScreenView(QScreen* screen, QWindow& saver) : saver_(saver), renderTarget_(MakeViewTarget(*this)) {
  setFlags(saver.flags());
  setCursor(Qt::BlankCursor);
  setScreen(screen);
  setGeometry(screen->geometry());
  setWindowStates(Qt::WindowFullScreen);
  setVisible(true);
  PrefaultViewBuffer(*renderTarget_);
}

ScreenView::~ScreenView() { ReleaseScene(scene_); }

bool ScreenView::NeedsSetUp() const {
  const Size size = renderTarget_->ClientSize();
  return isExposed() && (size.width != sceneSize_.width || size.height != sceneSize_.height);
}

void ScreenView::SetUp(RunningSaver& saver) {
  sceneSize_ = renderTarget_->ClientSize();
  lastFramePresented_ = false;
  sceneReady_ = SetUpFurtherView(*renderTarget_, saver, scene_);
  if (!sceneReady_) ReleaseScene(scene_);
}

void ScreenView::DrawFrame(RunningSaver& saver) {
  if (sceneReady_ && isExposed()) lastFramePresented_ = DrawFurtherView(saver, scene_);
}

void ScreenView::exposeEvent(QExposeEvent*) {
  if (isExposed() && lastFramePresented_) PresentLastFrame(scene_);
}

bool ScreenView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
      // Positions stay in this window's coordinates: a pointer first seen here and then over
      // the saver window has moved, which is what the comparison is for.
      return QCoreApplication::sendEvent(&saver_, event);
    case QEvent::Close:
      event->ignore();
      return true;
    default:
      return QWindow::event(event);
  }
}

}  // namespace halvarn
