// The full-screen window in this process on the recording graphics system: closed by a key while a frame shows a message.
#include <gtest/gtest.h>

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "render/running_saver.h"
#include "scene_fixture.h"
#include "view/message_box_stand_in.h"
#include "view/saver_full_wnd.h"

namespace halvarn {
namespace {

// Notes that a key press reached the window; its own handler runs right after.
class KeyPressSeen : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) seen = true;
    return false;
  }
  bool seen = false;
};

using FullScreenEndTest = testing::SceneTest;

TEST_F(FullScreenEndTest, AKeyPressWhileAFrameShowsAMessageClosesTheWindowAfterTheFrame) {
  int argc = 1;
  char name[] = "full_screen_end_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  WritePictures();
  // The grid's draw fails, so the frame's later checks report it while it goes on.
  graphics.recorder().FailCall("DrawIndexedPrimitive");

  QPointer<CSaverFullWnd> window = new CSaverFullWnd(saver);
  KeyPressSeen keyPress;
  window->installEventFilter(&keyPress);
  QSignalSpy destroyed(window.data(), &QObject::destroyed);
  MessageBoxStandIn box(
      saver.scene,
      [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
      },
      [&] { return keyPress.seen; }, [&] { return !window.isNull(); });
  SetUserMessages(&box);
  window->CreateFullScreen();

  EXPECT_TRUE(destroyed.wait(20000)) << "the window did not close";
  ASSERT_FALSE(box.shown.empty()) << "the failed draw was not reported";
  EXPECT_TRUE(box.actionHandled) << "the key did not reach the window";
  EXPECT_TRUE(box.viewAliveAfterBox) << "the window went while its frame was still running";
  EXPECT_TRUE(box.deviceAliveAfterBox) << "the scene was released under the running frame";
  EXPECT_EQ(saver.scene.device, nullptr);

  SetUserMessages(&messages);
}

}  // namespace
}  // namespace halvarn
