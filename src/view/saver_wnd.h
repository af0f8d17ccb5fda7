// CSaverWnd: the view, the window the scene is set up on and drawn into at the frame rate.
#pragma once
#include <QBasicTimer>
#include <QWindow>

#include "render/gl/gl_render_window.h"
#include "view/drawing_test.h"

namespace halvarn {

enum class DrawPolicy {
  WhenActive,  // only while the view or a window above it is active (see ViewIsActive)
  Always,      // on every paint and tick: for hosts that decide themselves when a saver runs
  // As WhenActive, or while another window of the process is active: the full-screen saver,
  // whose windows on several screens are one saver wherever the focus lands among them.
  WhenProcessActive,
};

// The scene is one per process and set up on the first paint of any view; from then on a
// 30 ms timer draws one frame per tick while the draw policy allows. Every animated
// quantity advances once per drawn frame, so an inactive view's scene stands still and
// moves on from the same state later. The pointer is invisible over every view.
class CSaverWnd : public QWindow, public GlRenderWindow {
  Q_OBJECT

 public:
  explicit CSaverWnd(DrawPolicy drawPolicy = DrawPolicy::WhenActive);
  // Releases the scene, whichever view set it up.
  ~CSaverWnd() override;

  // Places the window at rect inside parent (none: a top-level window) and shows it.
  void CreateView(const QRect& rect, QWindow* parent);

  Size ClientSize() const override;
  QWindow* GlWindow() const override;

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Paint();
  void DrawIfAllowed(DrawOccasion occasion);

  DrawPolicy drawPolicy_;
  QBasicTimer frameTimer_;
};

}  // namespace halvarn
