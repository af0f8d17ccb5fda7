// The setup dialog's preview frame: a control that starts a live view inside itself on its first paint.
#pragma once
#include <QFrame>
#include <QPointer>

namespace halvarn {

class CSaverWnd;
struct RunningSaver;

// Gets a native window of its own, so the view inside it is an X11 child of the control and
// the control a child of the dialog: the view draws while that dialog is the active window.
// The control's frame is never drawn; the view covers the whole control at the size of the
// first paint and keeps that size.
class CPreviewStatic : public QFrame {
  Q_OBJECT

 public:
  // The view draws saver's scene; saver outlives the control.
  explicit CPreviewStatic(RunningSaver& saver, QWidget* parent = nullptr);
  // Destroys the view, which releases the scene.
  ~CPreviewStatic() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RunningSaver& saver;
  bool viewCreated = false;
  // Owned here; guarded because Qt deletes it with the control's native window should that
  // ever be destroyed first.
  QPointer<CSaverWnd> view;
};

}  // namespace halvarn
