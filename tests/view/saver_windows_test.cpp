// The halvarn executable's windows under a real X server: the full-screen saver, the preview in a host window, the commands that show nothing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <memory>

#include "support/x_session.h"

namespace halvarn::test {
namespace {

// Long enough for the saver to start under software OpenGL, short enough to end a test
// that waits for something that never comes.
constexpr int kAppearMs = 30000;
constexpr int kExitMs = 10000;
// How long a saver is watched to see that it keeps running, or that its picture keeps still:
// a fixed time, as these check that nothing happens.
constexpr int kSettleMs = 800;

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QGuiApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[20] = "saver_windows_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> application_;
};
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

std::uint32_t Id(const QWindow& window) { return static_cast<std::uint32_t>(window.winId()); }

// ---------------------------------------------------------------- full-screen saver

class FullScreenSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SaverDataPresent()) GTEST_SKIP() << "sky.jpg and flare.png are not built";
    // A known pointer position before the saver starts, so that the test's moves are moves.
    Xdotool({"mousemove", "--sync", "960", "540"});
  }

  // Starts `halvarn /s` and waits for its window and its first frames: by then it handles
  // input as it comes (while it sets the scene up, moves pile up and reach it as one).
  void Start(const QStringList& extraEnvironment = {}) {
    saver_ = StartSaver(QStringList{"/s"}, extraEnvironment);
    window_ = WaitForVisibleWindow(*saver_, kAppearMs);
    ASSERT_NE(window_, 0u) << "no saver window appeared";
    ASSERT_TRUE(PictureChanges(window_, kAppearMs)) << "the saver does not draw";
  }

  void ExpectStillRunning() {
    QThread::msleep(kSettleMs);
    EXPECT_TRUE(saver_->Running());
  }

  void ExpectExit() {
    ASSERT_TRUE(saver_->WaitForExit(std::chrono::milliseconds(kExitMs))) << "the saver did not end";
    EXPECT_EQ(saver_->ExitCode(), 0);
  }

  XConnection x_;
  std::unique_ptr<SaverProcess> saver_;
  std::uint32_t window_ = 0;
};

TEST_F(FullScreenSaver, CoversTheScreenAboveEverythingWithAnInvisiblePointer) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(x_.RootGeometry(window_), QRect(QPoint(0, 0), x_.ScreenSize()));
  const std::vector<std::string> state = x_.AtomList(window_, "_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN"), state.end());
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_ABOVE"), state.end());
  EXPECT_TRUE(x_.PointerIsInvisible());
  // It takes the keyboard itself, with no window manager to give it.
  EXPECT_EQ(RunTool("xdotool", {"getwindowfocus"}).trimmed().toUInt(), window_);
  ExpectStillRunning();
}

TEST_F(FullScreenSaver, KeepsTheFirstMousePositionAndClosesOnAMoveAwayFromIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Xdotool({"mousemove", "--sync", "100", "100"});
  ExpectStillRunning();
  Xdotool({"mousemove", "--sync", "101", "100"});
  ExpectExit();
}

TEST_F(FullScreenSaver, ClosesOnAOnePixelMoveOnAScaledScreen) {
  // At scale 2 the device pixels 101 and 102 are the logical 50.5 and 51, which round alike.
  ASSERT_NO_FATAL_FAILURE(Start({"QT_SCALE_FACTOR=2"}));
  Xdotool({"mousemove", "--sync", "101", "100"});
  ExpectStillRunning();
  Xdotool({"mousemove", "--sync", "102", "100"});
  ExpectExit();
}

class FullScreenSaverKey : public FullScreenSaver, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullScreenSaverKey, ClosesOnAKeyPress) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Xdotool({"key", GetParam()});
  ExpectExit();
}

INSTANTIATE_TEST_SUITE_P(Keys, FullScreenSaverKey, ::testing::Values("a", "Alt_L", "Escape"));

class FullScreenSaverButton : public FullScreenSaver, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullScreenSaverButton, ClosesOnAPressButNotOnARelease) {
  // Pressed over the bare root before the saver is there, released over the saver.
  Xdotool({"mousedown", GetParam()});
  ASSERT_NO_FATAL_FAILURE(Start());
  Xdotool({"mouseup", GetParam()});
  ExpectStillRunning();
  Xdotool({"mousedown", GetParam()});
  ExpectExit();
  Xdotool({"mouseup", GetParam()});
}

INSTANTIATE_TEST_SUITE_P(LeftMiddleRight, FullScreenSaverButton, ::testing::Values("1", "2", "3"));

TEST_F(FullScreenSaver, ClosesWhenAnotherWindowBecomesActive) {
  ASSERT_NO_FATAL_FAILURE(Start());
  QRasterWindow other;
  other.resize(200, 100);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  ExpectStillRunning();
  Xdotool({"windowfocus", "--sync", QString::number(Id(other))});
  ExpectExit();
}

TEST_F(FullScreenSaver, RefusesACloseRequestFromOutside) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // What a window manager sends when the user closes a window from its frame or task bar.
  x_.RequestClose(window_);
  ExpectStillRunning();
}

// ---------------------------------------------------------------- preview in a host window

// A host as a control panel has it: a child window inside a top-level window.
class HostWindow : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::darkGray); }
};

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_.resize(400, 320);
    panel_.show();
    host_ = new HostWindow;
    host_->setParent(&panel_);
    host_->setGeometry(40, 40, 320, 240);
    host_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_));
  }

  void TearDown() override { SetActiveWindow(0); }

  // Starts `halvarn /p <host>` and waits for its view inside the host.
  void Start() {
    saver_ = StartSaver(QStringList{"/p", QString::number(Id(*host_))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return View() != 0; }, kAppearMs)) << "no view appeared in the host";
  }

  std::uint32_t View() {
    for (const xcb_window_t child : x_.Children(Id(*host_))) {
      if (x_.IsViewable(child)) return child;
    }
    return 0;
  }

  bool Moves() { return PictureChanges(Id(*host_), kAppearMs); }

  // True when two pictures of the host a while apart are the same.
  bool StandsStill() {
    // Fixed waits, as nothing must happen: a frame begun before the test's change may still
    // arrive (no event tells when the last one has), then the picture must keep still.
    QTest::qWait(200);
    const QImage before = Grab(Id(*host_));
    QTest::qWait(kSettleMs);
    return Grab(Id(*host_)) == before;
  }

  XConnection x_;
  QRasterWindow panel_;
  HostWindow* host_ = nullptr;  // owned by panel_
  std::unique_ptr<SaverProcess> saver_;
};

TEST_F(Preview, FillsTheHostAndFollowsItsSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(x_.Geometry(View()), QRect(0, 0, 320, 240));
  host_->resize(200, 150);
  EXPECT_TRUE(QTest::qWaitFor([&] { return x_.Geometry(View()) == QRect(0, 0, 200, 150); }, kExitMs));
  EXPECT_TRUE(saver_->Running());
}

TEST_F(Preview, DrawsOnlyWhileTheHostOrAWindowAboveItIsActive) {
  if (!SaverDataPresent()) GTEST_SKIP() << "sky.jpg and flare.png are not built";
  SetActiveWindow(Id(panel_));
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(Moves()) << "active top-level window above the host";
  SetActiveWindow(0);
  EXPECT_TRUE(StandsStill()) << "no active window";
  SetActiveWindow(Id(*host_));
  EXPECT_TRUE(Moves()) << "active host";
  QRasterWindow other;
  other.show();
  SetActiveWindow(Id(other));
  EXPECT_TRUE(StandsStill()) << "another window active";
  SetActiveWindow(Id(panel_));
  EXPECT_TRUE(Moves()) << "active again";
}

TEST_F(Preview, EndsWhenTheHostIsDestroyed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  delete host_;
  host_ = nullptr;
  SyncWithServer();
  ASSERT_TRUE(saver_->WaitForExit(std::chrono::milliseconds(kExitMs))) << "the preview outlived its host";
  EXPECT_EQ(saver_->ExitCode(), 0);
}

// ---------------------------------------------------------------- Qt's own options

TEST(ExtraArguments, QtOptionsAfterTheCommandChangeNothing) {
  // Each would, given to Qt, hide the window (offscreen), abort (bogus) or look elsewhere.
  const std::vector<QStringList> commands = {
      {"/s", "-platform", "offscreen"},
      {"/s", "-platform", "bogus"},
      {"/c", "-display", ":987"},
      {"/c", "-platform", "offscreen"},
  };
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.join(' ').toStdString());
    const auto saver = StartSaver(command);
    EXPECT_NE(WaitForVisibleWindow(*saver, kAppearMs), 0u) << "no window on this display";
  }
}

// ---------------------------------------------------------------- messages

TEST(SaverMessage, NoGraphicsDeviceShowsAWarningBoxAndEndsWithStatusZero) {
  // An OpenGL that claims too old a version refuses the device the saver asks for.
  const auto saver = StartSaver({"/s"}, {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120"});
  const std::uint32_t box = WaitForVisibleWindow(*saver, kAppearMs, "^Halvarn$");
  ASSERT_NE(box, 0u) << "no message box titled Halvarn";
  QThread::msleep(kSettleMs);
  EXPECT_TRUE(saver->Running()) << "it ended before the user saw the message";
  Xdotool({"key", "--window", QString::number(box), "Return"});
  ASSERT_TRUE(saver->WaitForExit(std::chrono::milliseconds(kExitMs))) << "the saver did not end";
  EXPECT_EQ(saver->ExitCode(), 0);
}

// ---------------------------------------------------------------- commands that show nothing

std::uint32_t DestroyedWindowId() {
  std::uint32_t id = 0;
  {
    QRasterWindow gone;
    gone.create();
    id = Id(gone);
  }
  SyncWithServer();
  return id;
}

TEST(NothingToShow, EndsAtOnceWithoutAWindow) {
  const QString gone = QString::number(DestroyedWindowId());
  const std::vector<QStringList> commands = {
      {"/p", "0"}, {"/p"}, {"/p", gone}, {"/p", "x"}, {"/x"}, {"--"}, {""},
  };
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.join(' ').toStdString());
    XConnection x;
    x.WatchTopLevelMaps();
    const auto saver = StartSaver(command);
    ASSERT_TRUE(saver->WaitForExit(std::chrono::milliseconds(kExitMs))) << "it did not end";
    EXPECT_EQ(saver->ExitCode(), 0);
    EXPECT_EQ(x.TopLevelMapsSeen(), 0);
  }
}

TEST(NothingToShow, WithoutAReachableDisplayEndsWithAReason) {
  for (const QStringList& command : std::vector<QStringList>{{"/s"}, {}, {"/c"}}) {
    SCOPED_TRACE(command.join(' ').toStdString());
    const auto saver = StartSaver(command, {"DISPLAY=:987", "WAYLAND_DISPLAY="});
    ASSERT_TRUE(saver->WaitForExit(std::chrono::milliseconds(kExitMs))) << "it did not end (or Qt aborted it)";
    EXPECT_EQ(saver->ExitCode(), 1);
  }
}

}  // namespace
}  // namespace halvarn::test
