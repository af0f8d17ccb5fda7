// The result a frame carries from step to step, and which steps a failure lets run.
#pragma once
#include "render/frame.h"
#include "render/graphics.h"

namespace halvarn {

// Guarded steps run only while the check of the current result passes; a failed check is
// reported to the user every time it is made, so one failure gives one message per check,
// unless the chain is a quiet one (a further view's frame, whose trouble is its screen's alone).
class FrameChain {
 public:
  explicit FrameChain(bool reportsFailures = true) : reportsFailures_(reportsFailures) {}

  // Runs step when the current result passes the check; its result becomes current.
  template <typename Step>
  void Guarded(Step&& step) {
    if (Check()) current_ = step();
  }
  // Runs step when the current result passes the check; its result is dropped.
  template <typename Step>
  void GuardedIgnoringResult(Step&& step) {
    if (Check()) step();
  }
  // A step that runs whatever came before it and whose result becomes current.
  void Set(HRESULT result) { current_ = result; }
  // The check on its own, as at the end of the frame.
  bool Check() const { return reportsFailures_ ? CheckRender(current_) : Succeeded(current_); }

 private:
  HRESULT current_ = S_OK;
  bool reportsFailures_;
};

}  // namespace halvarn
