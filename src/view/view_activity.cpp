// Whether a view may draw, from Qt's focus window and, for foreign hosts, the X11 window tree.
#include "view/view_activity.h"

#include <QGuiApplication>
#include <QWindow>

#include "view/x11_windows.h"

namespace halvarn {

namespace {

bool OwnViewIsActive(const QWindow& view, DrawOccasion occasion) {
  const QWindow* active = QGuiApplication::focusWindow();
  if (active == &view) return true;
  if (occasion == DrawOccasion::Tick) {
    const QWindow* topLevel = &view;
    while (topLevel->parent()) topLevel = topLevel->parent();
    return active == topLevel;
  }
  const QWindow* parent = view.parent();
  const QWindow* grandParent = parent ? parent->parent() : nullptr;
  return active == parent || active == grandParent;
}

// Only a window manager's client windows become active, and a client window is a top-level
// window; a reparenting manager puts its own frame between that window and the root.
// Comparing the active window with every ancestor of the host therefore finds the host's
// top-level window, whatever the manager does with frames.
bool HostedViewIsActive(x11::WindowId view, x11::WindowId host, DrawOccasion occasion) {
  const auto hostPosition = x11::PositionInTree(host);
  const x11::WindowId root = hostPosition ? hostPosition->root : 0;
  const x11::WindowId hostParent = hostPosition ? hostPosition->parent : 0;
  const x11::WindowId active = x11::ActiveWindow(root);
  if (active == view || active == host) return true;
  if (occasion == DrawOccasion::Paint) return active == hostParent;
  if (active == 0) return false;
  for (x11::WindowId ancestor = hostParent; ancestor != 0;) {
    if (ancestor == active) return true;
    const auto position = x11::PositionInTree(ancestor);
    ancestor = position ? position->parent : 0;
  }
  return false;
}

}  // namespace

bool ViewIsActive(const QWindow& view, DrawOccasion occasion) {
  const QWindow* parent = view.parent();
  if (parent && parent->type() == Qt::ForeignWindow) {
    return HostedViewIsActive(static_cast<x11::WindowId>(view.winId()), static_cast<x11::WindowId>(parent->winId()),
                              occasion);
  }
  return OwnViewIsActive(view, occasion);
}

}  // namespace halvarn
