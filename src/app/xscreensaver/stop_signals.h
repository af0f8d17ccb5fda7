// Makes the stop signals (SIGTERM, SIGINT, SIGHUP) end the saver at once, by the signal.
#pragma once

namespace halvarn {

// The hosts expect the saver gone at once when they stop it (XScreenSaver waits for it,
// xsecurelock restarts what lingers) and count an end by their signal as a normal one
// ("exited normally with SIGTERM"). The kernel's default action does both at any moment,
// start-up included, without a thread of ours having to run: nothing the saver holds outlives
// an abrupt end (the X server frees its windows, the shared frame memory has no name of its
// own). A parent may hand the saver a stop signal ignored or blocked, both of which survive
// exec; this restores the default action and unblocks them. Call it before any thread
// starts, so that every thread inherits the unblocked mask.
void EndAtOnceOnStopSignals();

}  // namespace halvarn
