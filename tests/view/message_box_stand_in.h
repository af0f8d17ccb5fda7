// A user-message channel standing in for the message box shown from inside a frame: the user acts while it is open.
#pragma once
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "base/user_messages.h"
#include "render/scene_resources.h"

namespace halvarn {

// On the first message it does what the user does while the box is open (act), then runs
// the event loop, as the box does, until that has been handled (handled), and notes what
// was still there when it returned (viewAlive, and the device of the view's scene).
class MessageBoxStandIn : public UserMessages {
 public:
  MessageBoxStandIn(const SceneResources& scene, std::function<void()> act, std::function<bool()> handled,
                    std::function<bool()> viewAlive)
      : scene_(scene), act_(std::move(act)), handled_(std::move(handled)), viewAlive_(std::move(viewAlive)) {}

  void ShowMessage(const std::string& text) override {
    shown.push_back(text);
    if (shown.size() > 1) return;
    act_();
    actionHandled = QTest::qWaitFor(handled_, 20000);
    viewAliveAfterBox = viewAlive_();
    deviceAliveAfterBox = scene_.device != nullptr;
  }
  void EndProcess(int) override { ADD_FAILURE() << "the process was ended"; }

  std::vector<std::string> shown;
  bool actionHandled = false;
  bool viewAliveAfterBox = false;
  bool deviceAliveAfterBox = false;

 private:
  const SceneResources& scene_;
  std::function<void()> act_;
  std::function<bool()> handled_;
  std::function<bool()> viewAlive_;
};

}  // namespace halvarn
