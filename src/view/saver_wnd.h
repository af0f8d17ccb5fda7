// CSaverWnd: the view, the window the scene is set up on and drawn into at the frame rate.
#pragma once
#include <QBasicTimer>
#include <QWindow>
#include <memory>

#include "render/graphics.h"
#include "view/view_activity.h"

namespace halvarn {

struct RunningSaver;

enum class DrawPolicy {
  WhenActive,  // only while the view or a window above it is active (see ViewIsActive)
  Always,      // on every paint and tick: for hosts that decide themselves when a saver runs
  // As WhenActive, or while another window of the process is active: the full-screen saver,
  // whose windows on several screens are one saver wherever the focus lands among them.
  WhenProcessActive,
};

inline constexpr int kDefaultFramePeriodMs = 30;

// The view hosts the scene of the running saver it is given: it sets it up on its first paint,
// and from then on a timer (30 ms unless the owner asks otherwise) draws one frame per tick
// while the draw policy allows. Every animated quantity advances once per drawn frame, so an inactive
// view's scene stands still and moves on from the same state later; a paint it may not draw
// on shows the last frame again. The pointer is invisible over every view. A view inside
// another window never takes the keyboard: it is a picture, and the controls around it keep
// the focus. The window is of the process's view kind (ViewsShowSoftwareFrames): an OpenGL
// window, or a raster one with no OpenGL context that shows the software device's frames.
class CSaverWnd : public QWindow {
  Q_OBJECT

 public:
  // saver outlives the view.
  explicit CSaverWnd(RunningSaver& saver, DrawPolicy drawPolicy = DrawPolicy::WhenActive,
                     int framePeriodMs = kDefaultFramePeriodMs);
  // Releases the scene.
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
  // After each frame this view drew and presented, with the scene still marked busy: where the
  // full-screen saver draws its further screens.
  virtual void DrawFurtherViews() {}

  RunningSaver& saver_;

 private:
  class SceneBusy;

  void Paint();
  bool MayDraw(DrawOccasion occasion) const;
  void DrawFrame();

  std::unique_ptr<RenderWindow> renderTarget_;
  DrawPolicy drawPolicy_;
  int framePeriodMs_;
  QBasicTimer frameTimer_;
  bool ending_ = false;
  // Set when InitScene succeeds; cleared when the view goes and takes the scene with it.
  bool sceneReady = false;
  // Set while a set-up or a frame runs. A message box shown from inside one runs its own
  // event loop, and a paint or tick arriving there must not start the scene over or draw
  // into the half-done frame.
  bool sceneBusy_ = false;
  // The view's end came while the scene was busy. Destroying it releases the scene, which the
  // set-up or frame on the stack below the message box still uses: it goes once that returned.
  bool endsAfterScene_ = false;
  // Whether the last frame drawn was presented; the device's back buffer then still holds it.
  bool lastFramePresented_ = false;
};

}  // namespace halvarn
