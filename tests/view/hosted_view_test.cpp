// A view inside a foreign host window, in this process on the recording graphics system: how it ends when the host is destroyed.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "app/xscreensaver/stand_in_host.h"
#include "render/scene_pictures.h"
#include "render/scene_resources.h"
#include "scene_fixture.h"
#include "view/hosted_view.h"
#include "view/message_box_stand_in.h"

namespace halvarn {
namespace {

constexpr int kWaitMs = 20000;

// Notes a window's destruction after every native event filter installed later has seen it
// (the most recently installed filter is called first).
class DestructionSeen : public QAbstractNativeEventFilter {
 public:
  explicit DestructionSeen(xcb_window_t window) : window_(window) {}
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (eventType == "xcb_generic_event_t" && (event->response_type & ~0x80) == XCB_DESTROY_NOTIFY &&
        static_cast<const xcb_destroy_notify_event_t*>(message)->window == window_) {
      seen = true;
    }
    return false;
  }
  bool seen = false;

 private:
  xcb_window_t window_;
};

using HostedViewTest = testing::SceneTest;

// The pictures start loading as the view is made, for its size in pixels, before its first
// paint sets the scene up with them; the view goes here before it is painted.
TEST_F(HostedViewTest, TheViewPreparesItsPicturesForItsSizeBeforeItsFirstPaint) {
  int argc = 1;
  char name[] = "hosted_view_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  test::HostDisplay display;
  ASSERT_TRUE(display.Connected());
  const xcb_window_t host = display.CreateHost(0, 0, 200, 150);
  ASSERT_NE(host, 0u);
  WritePictures();

  std::unique_ptr<HostedView> hosted = HostedView::Create(host, HostedViewOptions{DrawPolicy::Always});
  ASSERT_NE(hosted, nullptr);
  const qreal ratio = hosted->View()->devicePixelRatio();
  const auto width = std::uint32_t(200 * ratio), height = std::uint32_t(150 * ratio);
  const std::optional<PreparedPicture> glare =
      TakePreparedPicture((dataDir / "flare.png").string(), {PixelFormat::A8R8G8B8, width, height});
  const std::optional<PreparedPicture> sky =
      TakePreparedPicture((dataDir / "sky.jpg").string(), {PixelFormat::X8R8G8B8, width, height});
  hosted.reset();
  ASSERT_TRUE(glare && sky);
  EXPECT_EQ(glare->result, S_OK);
  EXPECT_EQ(sky->result, S_OK);
}

TEST_F(HostedViewTest, HostDestroyedWhileAFrameShowsAMessageEndsTheViewAfterTheFrame) {
  int argc = 1;
  char name[] = "hosted_view_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  test::HostDisplay display;
  ASSERT_TRUE(display.Connected());
  const xcb_window_t host = display.CreateHost(0, 0, 200, 150);
  ASSERT_NE(host, 0u);
  WritePictures();
  // The grid's draw fails, so the frame's later checks report it while it goes on.
  graphics.recorder().FailCall("DrawIndexedPrimitive");

  DestructionSeen seen(host);
  application.installNativeEventFilter(&seen);
  std::unique_ptr<HostedView> hosted = HostedView::Create(host, HostedViewOptions{DrawPolicy::Always});
  ASSERT_NE(hosted, nullptr);
  QSignalSpy hostDestroyed(hosted.get(), &HostedView::hostDestroyed);
  MessageBoxStandIn box([&] { display.DestroyHost(host); }, [&] { return seen.seen; },
                        [&] { return hosted->View() != nullptr; });
  SetUserMessages(&box);

  EXPECT_TRUE(hostDestroyed.wait(kWaitMs)) << "the view did not end";
  ASSERT_FALSE(box.shown.empty()) << "the failed draw was not reported";
  EXPECT_TRUE(box.actionHandled);
  EXPECT_TRUE(box.viewAliveAfterBox) << "the view went while its frame was still running";
  EXPECT_TRUE(box.deviceAliveAfterBox) << "the scene was released under the running frame";
  EXPECT_EQ(hosted->View(), nullptr);
  EXPECT_EQ(Scene().device, nullptr);
  EXPECT_EQ(hostDestroyed.count(), 1);

  SetUserMessages(&messages);
  application.removeNativeEventFilter(&seen);
}

// The scene goes with the view that set it up; a view made later in the same process sets it
// up anew instead of drawing with a scene that is gone.
TEST_F(HostedViewTest, AViewMadeAfterAnEarlierOneHasGoneSetsTheSceneUpAgain) {
  int argc = 1;
  char name[] = "hosted_view_test";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);
  test::HostDisplay display;
  ASSERT_TRUE(display.Connected());
  const xcb_window_t host = display.CreateHost(0, 0, 200, 150);
  ASSERT_NE(host, 0u);
  WritePictures();

  for (int view = 1; view <= 2; ++view) {
    graphics.recorder().ClearCalls();
    std::unique_ptr<HostedView> hosted = HostedView::Create(host, HostedViewOptions{DrawPolicy::Always});
    ASSERT_NE(hosted, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphics.recorder().Count("Present") >= 2; }, kWaitMs))
        << "view " << view << " drew no frames";
    EXPECT_NE(Scene().device, nullptr) << "view " << view;
    hosted.reset();
    EXPECT_EQ(Scene().device, nullptr) << "view " << view;
  }
}

}  // namespace
}  // namespace halvarn
