// The preview frame control: a view inside its own native window, created on the first paint.
#include "view/preview_static.h"

#include "view/preview_place.h"
#include "view/saver_wnd.h"

namespace halvarn {

CPreviewStatic::CPreviewStatic(RunningSaver& saver, QWidget* parent) : QFrame(parent), saver(saver) {
  // A native window of its own, but none for the widgets between it and the dialog: the
  // view's parent is this control and its grandparent the dialog.
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_DontCreateNativeAncestors);
}

CPreviewStatic::~CPreviewStatic() { delete view; }

void CPreviewStatic::paintEvent(QPaintEvent*) {
  if (viewCreated) return;
  viewCreated = true;
  if (const PreviewPlace place = PlaceForPreview(*this); place.parent) {
    // Native siblings (a group box framing the preview, say) would otherwise cover it.
    raise();
    view = new CSaverWnd(saver);
    view->CreateView(place.rect, place.parent);
  }
}

}  // namespace halvarn
