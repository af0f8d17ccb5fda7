// Where the setup dialog's preview puts its view: which window is its parent, and where in it.
#pragma once
#include <QRect>

class QWidget;
class QWindow;

namespace halvarn {

struct PreviewPlace {
  QWindow* parent = nullptr;  // none: the control has no window yet
  QRect rect;                 // in the parent's coordinates
};

// The control's own native window, covered whole. On Wayland the dialog's window instead,
// at the control's place: Qt gives a native child widget there a surface but never any
// content, and a compositor shows nothing inside a surface without content.
PreviewPlace PlaceForPreview(QWidget& control);

}  // namespace halvarn
