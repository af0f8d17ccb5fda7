// Embedding a view in a foreign X11 window and following that window through its structure events.
#include "view/hosted_view.h"

#include <xcb/xcb.h>

#include <QCoreApplication>

#include "base/user_messages.h"
#include "view/x11_windows.h"

namespace halvarn {

std::unique_ptr<HostedView> HostedView::Create(std::uint32_t host, RunningSaver& saver,
                                               const HostedViewOptions& options) {
  if (!x11::Available()) return nullptr;
  const auto position = x11::PositionInTree(host);
  if (!position || position->parent == 0) return nullptr;
  // Watch first, then measure: a host destroyed after the watch started still reports it.
  if (!x11::WatchStructure(host)) return nullptr;
  const std::optional<QSize> size = x11::WindowSize(host);
  if (!size) return nullptr;
  return std::unique_ptr<HostedView>(new HostedView(host, *size, saver, options));
}

HostedView::HostedView(std::uint32_t host, const QSize& size, RunningSaver& saver, const HostedViewOptions& options)
    : hostId_(host),
      host_(QWindow::fromWinId(host)),
      view_(new CSaverWnd(saver, options.drawPolicy, options.framePeriodMs)) {
  if (options.passInputToHost) view_->setFlag(Qt::WindowTransparentForInput);
  QCoreApplication::instance()->installNativeEventFilter(this);
  view_->CreateView(QRect(QPoint(0, 0), size), host_.get());
}

HostedView::~HostedView() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
  delete view_;
}

bool HostedView::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
      if (configure->window == hostId_ && view_) view_->resize(configure->width, configure->height);
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroy = static_cast<const xcb_destroy_notify_event_t*>(message);
      if (destroy->window == hostId_ && view_) {
        // The view's own window went with the host; the view object goes once any frame
        // that is drawing (or showing a message) has returned.
        connect(view_, &QObject::destroyed, this, &HostedView::hostDestroyed);
        view_->End();
        // A box about the view (a picture that failed to load) would otherwise keep the
        // process until someone confirms it, with nothing left for it to speak of.
        DismissUserMessages();
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace halvarn
