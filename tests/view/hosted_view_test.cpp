// A view inside a foreign host window, in this process on the recording graphics system: how it ends when the host is destroyed.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "support/stand_in_host.h"
#include "render/running_saver.h"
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

// One test's application, with a stand-in host window of 200 x 150 on its display.
struct HostedSetting {
  int argc = 1;
  char name[17] = "hosted_view_test";
  char* argv[2] = {name, nullptr};
  QGuiApplication application{argc, argv};
  test::HostDisplay display;
  xcb_window_t host = display.CreateHost(0, 0, 200, 150);
};

class HostedViewTest : public testing::SceneTest {
 protected:
  // Makes the test's application and host window and writes the pictures; the host window,
  // or 0 without a display to make it on.
  xcb_window_t StartHost() {
    setting_.emplace();
    WritePictures();
    return setting_->display.Connected() ? setting_->host : 0;
  }
  HostedSetting& Setting() { return *setting_; }

 private:
  std::optional<HostedSetting> setting_;
};

// The pictures start loading as the view is made, for its size in pixels, before its first
// paint sets the scene up with them; the view goes here before it is painted.
TEST_F(HostedViewTest, TheViewPreparesItsPicturesForItsSizeBeforeItsFirstPaint) {
  const xcb_window_t host = StartHost();
  ASSERT_NE(host, 0u);

  std::unique_ptr<HostedView> hosted = HostedView::Create(host, saver, HostedViewOptions{DrawPolicy::Always});
  ASSERT_NE(hosted, nullptr);
  const qreal ratio = hosted->View()->devicePixelRatio();
  const auto width = std::uint32_t(200 * ratio), height = std::uint32_t(150 * ratio);
  const std::optional<PreparedPicture> glare =
      saver.pictures.Take((dataDir / "flare.png").string(), {PixelFormat::A8R8G8B8, width, height});
  const std::optional<PreparedPicture> sky =
      saver.pictures.Take((dataDir / "sky.jpg").string(), {PixelFormat::X8R8G8B8, width, height});
  hosted.reset();
  ASSERT_TRUE(glare && sky);
  EXPECT_EQ(glare->result, S_OK);
  EXPECT_EQ(sky->result, S_OK);
}

TEST_F(HostedViewTest, HostDestroyedWhileAFrameShowsAMessageEndsTheViewAfterTheFrame) {
  const xcb_window_t host = StartHost();
  ASSERT_NE(host, 0u);
  // The grid's draw fails, so the frame's later checks report it while it goes on.
  graphics.recorder().FailCall("DrawIndexedPrimitive");

  DestructionSeen seen(host);
  Setting().application.installNativeEventFilter(&seen);
  std::unique_ptr<HostedView> hosted = HostedView::Create(host, saver, HostedViewOptions{DrawPolicy::Always});
  ASSERT_NE(hosted, nullptr);
  QSignalSpy hostDestroyed(hosted.get(), &HostedView::hostDestroyed);
  MessageBoxStandIn box(saver.scene, [&] { Setting().display.DestroyHost(host); }, [&] { return seen.seen; },
                        [&] { return hosted->View() != nullptr; });
  SetUserMessages(&box);

  EXPECT_TRUE(hostDestroyed.wait(kWaitMs)) << "the view did not end";
  ASSERT_FALSE(box.shown.empty()) << "the failed draw was not reported";
  EXPECT_TRUE(box.actionHandled);
  EXPECT_TRUE(box.viewAliveAfterBox) << "the view went while its frame was still running";
  EXPECT_TRUE(box.deviceAliveAfterBox) << "the scene was released under the running frame";
  EXPECT_EQ(hosted->View(), nullptr);
  EXPECT_EQ(saver.scene.device, nullptr);
  EXPECT_EQ(hostDestroyed.count(), 1);

  SetUserMessages(&messages);
  Setting().application.removeNativeEventFilter(&seen);
}

// The scene goes with the view that set it up; a view made later in the same process sets it
// up anew instead of drawing with a scene that is gone.
TEST_F(HostedViewTest, AViewMadeAfterAnEarlierOneHasGoneSetsTheSceneUpAgain) {
  const xcb_window_t host = StartHost();
  ASSERT_NE(host, 0u);

  for (int view = 1; view <= 2; ++view) {
    graphics.recorder().ClearCalls();
    std::unique_ptr<HostedView> hosted = HostedView::Create(host, saver, HostedViewOptions{DrawPolicy::Always});
    ASSERT_NE(hosted, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphics.recorder().Count("Present") >= 2; }, kWaitMs))
        << "view " << view << " drew no frames";
    EXPECT_NE(saver.scene.device, nullptr) << "view " << view;
    hosted.reset();
    EXPECT_EQ(saver.scene.device, nullptr) << "view " << view;
  }
}

}  // namespace
}  // namespace halvarn
