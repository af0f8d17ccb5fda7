// Qt's accessibility bridge handed the application after the view's first exposure rather than before the event loop starts.
#pragma once

class QWindow;

namespace halvarn {

// For the saver's own forms, before the event loop starts. QGuiApplication::exec() first
// hands the application to the platform's accessibility bridge, which on Linux connects to
// the session bus on a thread of its own and waits for it there: 10 ms and more on the way
// to the first frame here, that thread's start stalled behind the view buffer's page faults,
// and a call to the bus daemon where a session has one. Holds that hand-over back until the
// view's first exposure has been handled (its scene set-up and first frame), then makes it
// as exec() would have: the bridge, and the application's accessibility, are the same, later.
// A view destroyed before it was ever exposed takes the hand-over with it (the process is
// ending). Once per process.
void DeferAccessibilityPastFirstExposure(QWindow& view);

}  // namespace halvarn
