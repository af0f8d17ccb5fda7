// A view embedded in a foreign X11 window: the preview mode's host, or a screen-saver host's window.
#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "view/saver_wnd.h"

namespace halvarn {

struct HostedViewOptions {
  DrawPolicy drawPolicy = DrawPolicy::WhenActive;
  // The view takes no pointer or key input: every such event goes to the host below it.
  bool passInputToHost = false;
  // Time between frames; 0 draws whenever the event loop is idle.
  int framePeriodMs = kDefaultFramePeriodMs;
};

// Keeps a view as a child filling the host window and following its size. When the host
// is destroyed the view ends (CSaverWnd::End: after a frame in progress has returned), and
// hostDestroyed is emitted once it is gone and the scene released.
class HostedView : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  // Null, with nothing created, when host names no existing window (0 never does), names a
  // root window (a child covering it would be a top-level window over the whole screen
  // that nothing ever destroys) or the application does not run on X11.
  // The view draws saver's scene; saver outlives it.
  static std::unique_ptr<HostedView> Create(std::uint32_t host, RunningSaver& saver, const HostedViewOptions& options);
  ~HostedView() override;

  // Null once the view has ended after its host was destroyed.
  CSaverWnd* View() const { return view_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  void hostDestroyed();

 private:
  HostedView(std::uint32_t host, const QSize& size, RunningSaver& saver, const HostedViewOptions& options);

  std::uint32_t hostId_;
  std::unique_ptr<QWindow> host_;  // Qt's stand-in for the foreign window, the view's parent
  QPointer<CSaverWnd> view_;
};

}  // namespace halvarn
