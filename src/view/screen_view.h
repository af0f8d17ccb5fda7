// ScreenView: the full-screen saver's window on a further screen, drawing the saver's scene at that screen's size.
#pragma once
#include <QWindow>
#include <memory>

#include "render/scene_resources.h"

class QScreen;

namespace halvarn {

struct RunningSaver;

// Covers its screen like the saver's own window, with no frame and no pointer, and draws the
// scene at its own size and aspect with a device of its own: after each frame of the saver
// window, the same state (DrawFurtherView). Its input goes to the saver window, whose closing
// rules then hold over every screen; requests to close it from outside are refused.
class ScreenView : public QWindow {
  Q_OBJECT

 public:
  ScreenView(QScreen* screen, QWindow& saver);
  // Releases its scene objects.
  ~ScreenView() override;

  // True while it is exposed and has no scene objects for its present size, none tried yet.
  bool NeedsSetUp() const;
  // Makes its scene objects at its present size; a failure leaves it blank until its size changes.
  void SetUp(RunningSaver& saver);
  // Draws the state the saver window's frame left, when it has its scene objects and is exposed.
  void DrawFrame(RunningSaver& saver);

 protected:
  bool event(QEvent* event) override;
  // Uncovered between frames: shows its last frame again.
  void exposeEvent(QExposeEvent* event) override;

 private:
  QWindow& saver_;
  std::unique_ptr<RenderWindow> renderTarget_;
  SceneResources scene_;
  Size sceneSize_;  // the device pixels its scene objects were tried at; empty before the first try
  bool sceneReady_ = false;
  bool lastFramePresented_ = false;
};

}  // namespace halvarn
