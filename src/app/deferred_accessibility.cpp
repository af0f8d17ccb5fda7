// Holding back the application's hand-over to the accessibility bridge until the view's first exposure has been handled.
#include "app/deferred_accessibility.h"

#include <QAccessible>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace halvarn {

namespace {

// What exec() gave to hand over: the application object.
QPointer<QObject> heldRoot;

void HoldRoot(QObject* root) { heldRoot = root; }

void HandRootOver() {
  QAccessible::installRootObjectHandler(nullptr);
  if (heldRoot) QAccessible::setRootObject(heldRoot);
}

// Sees the view's events before the view does; the hand-over is posted behind the first
// exposure, whose handling (set-up, first frame, a message box's own loop) comes first.
class FirstExposureWatch : public QObject {
 public:
  explicit FirstExposureWatch(QWindow& view) : QObject(&view) { view.installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, &HandRootOver);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void DeferAccessibilityPastFirstExposure(QWindow& view) {
  QAccessible::installRootObjectHandler(&HoldRoot);
  if (view.isExposed()) {
    QTimer::singleShot(0, &HandRootOver);
  } else {
    new FirstExposureWatch(view);
  }
}

}  // namespace halvarn
