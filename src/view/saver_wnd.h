// CSaverWnd: the view, the window the scene is set up on and drawn into at the frame rate.
#pragma once
#include <QBasicTimer>
#include <QWindow>
#include <memory>

#include "render/graphics.h"
#include "view/view_activity.h"

namespace halvarn {

enum class DrawPolicy {
  WhenActive,  // only while the view or a window above it is active (see ViewIsActive)
  Always,      // on every paint and tick: for hosts that decide themselves when a saver runs
  // As WhenActive, or while another window of the process is active: the full-screen saver,
  // whose windows on several screens are one saver wherever the focus lands among them.
  WhenProcessActive,
};

inline constexpr int kDefaultFramePeriodMs = 30;

// The scene is one per process and set up on the first paint of any view; from then on a
// timer (30 ms unless the owner asks otherwise) draws one frame per tick while the draw
// policy allows. Every animated quantity advances once per drawn frame, so an inactive
// view's scene stands still and moves on from the same state later; a paint it may not draw
// on shows the last frame again. The pointer is invisible over every view. A view inside
// another window never takes the keyboard: it is a picture, and the controls around it keep
// the focus. The window is of the process's view kind (ViewsShowSoftwareFrames): an OpenGL
// window, or a raster one with no OpenGL context that shows the software device's frames.
class CSaverWnd : public QWindow {
  Q_OBJECT

 public:
  explicit CSaverWnd(DrawPolicy drawPolicy = DrawPolicy::WhenActive, int framePeriodMs = kDefaultFramePeriodMs);
  // Releases the scene, whichever view set it up.
  ~CSaverWnd() override;

  // Places the window at rect inside parent (none: a top-level window) and shows it.
  void CreateView(const QRect& rect, QWindow* parent);

  // Stops drawing and destroys the view from the event loop, and not before a scene set-up
  // or frame that is running (a message box inside one runs an event loop of its own) has
  // returned. The way every view ends while events are being handled.
  void End();

  // What the scene's device is made on.
  RenderWindow& RenderTarget() const { return *renderTarget_; }

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Paint();
  bool MayDraw(DrawOccasion occasion) const;
  void DrawFrame();

  std::unique_ptr<RenderWindow> renderTarget_;
  DrawPolicy drawPolicy_;
  int framePeriodMs_;
  QBasicTimer frameTimer_;
  bool ending_ = false;
};

}  // namespace halvarn
