// The halvarn executable under a Weston of the test's own: the full-screen saver on Qt's Wayland platform, on two outputs (Wayland and X11 through Xwayland), and the X11-only forms on Wayland.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <memory>

#include "view/weston_session.h"

namespace halvarn::test {
namespace {

constexpr int kAppearMs = 30000;
constexpr int kExitMs = 10000;
constexpr int kSettleMs = 800;
// A saver covers an output when nearly every pixel differs from the desktop under it.
constexpr double kCovered = 0.98;

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[20] = "wayland_saver_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> application_;
};
const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// ---------------------------------------------------------------- the X11-only forms

struct RefusedForm {
  QStringList arguments;
  const char* reason;  // a part of the one line on standard error
};

class X11OnlyForm : public ::testing::TestWithParam<RefusedForm> {
 protected:
  void SetUp() override {
    if (const QString missing = WestonMissing(); !missing.isEmpty()) GTEST_SKIP() << "not installed: " << missing.toStdString();
  }
};

TEST_P(X11OnlyForm, EndsWithItsReasonAndStatus1) {
  WestonSession weston({WestonBackend::Headless});
  ASSERT_TRUE(weston.Failure().isEmpty()) << weston.Failure().toStdString();
  std::unique_ptr<QProcess> halvarn = weston.StartHalvarn(GetParam().arguments);
  ASSERT_TRUE(WaitForExit(*halvarn, kExitMs)) << "it did not end";
  EXPECT_EQ(halvarn->exitCode(), 1);
  const QString error = QString::fromLocal8Bit(halvarn->readAllStandardError());
  EXPECT_TRUE(error.contains(QLatin1String(GetParam().reason))) << error.toStdString();
  EXPECT_EQ(error.trimmed().count(QLatin1Char('\n')), 0) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    OnWayland, X11OnlyForm,
    ::testing::Values(RefusedForm{{"/p", "4194305"}, "/p ID names an X11 window"},
                      RefusedForm{{"/c:4194305"}, "/c:ID names an X11 window"},
                      // The host mode asks for its X display before Qt starts; there is none.
                      RefusedForm{{"--root", "--window-id", "0x400001"}, "X display"}));

// ---------------------------------------------------------------- the full-screen saver

class WaylandSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString missing = WestonMissing(); !missing.isEmpty()) GTEST_SKIP() << "not installed: " << missing.toStdString();
    if (!HalvarnDataPresent()) GTEST_SKIP() << "sky.jpg and flare.png are not built";
  }

  // A compositor with a seat and the pointer resting over the last output, then `halvarn
  // /s`; returns when the saver covers every output and draws on: by then it is the active
  // window (frames are drawn only then) and takes input as it comes.
  void Start(int outputs = 1, ClientPlatform platform = ClientPlatform::Wayland) {
    weston_ = std::make_unique<WestonSession>(
        WestonOptions{WestonBackend::WithSeat, outputs, QSize(640, 480), platform == ClientPlatform::Xwayland});
    ASSERT_TRUE(weston_->Failure().isEmpty()) << weston_->Failure().toStdString();
    weston_->PointerTo(outputs - 1, 320, 240);
    const QImage desktop = weston_->Screenshot();
    saver_ = weston_->StartHalvarn({"/s"}, platform);
    const QDeadlineTimer deadline(kAppearMs);
    while (!CoversEveryOutput(desktop, weston_->Screenshot(), outputs)) {
      ASSERT_FALSE(deadline.hasExpired()) << "the saver does not cover every output";
      ASSERT_EQ(saver_->state(), QProcess::Running) << "the saver ended";
      QThread::msleep(200);
    }
    ASSERT_TRUE(OutputKeepsChanging(0)) << "the saver's picture stands still";
  }

  bool CoversEveryOutput(const QImage& desktop, const QImage& shot, int outputs) const {
    for (int index = 0; index < outputs; ++index) {
      if (ChangedShare(weston_->Output(desktop, index), weston_->Output(shot, index)) < kCovered) return false;
    }
    return true;
  }

  // True when the output's picture changes within the time, three times in a row: frames
  // drawn on the frame timer, which runs only while the saver is active. (A saver that has
  // just appeared also draws on its first configures, before Weston gives it the keyboard.)
  bool OutputKeepsChanging(int index) {
    QImage last = weston_->Output(weston_->Screenshot(), index);
    const QDeadlineTimer deadline(kAppearMs);
    for (int changes = 0; changes < 3;) {
      if (deadline.hasExpired()) return false;
      QThread::msleep(100);
      QImage next = weston_->Output(weston_->Screenshot(), index);
      changes = ChangedShare(last, next) > 0.01 ? changes + 1 : 0;
      last = std::move(next);
    }
    return true;
  }

  void ExpectStillRunning() {
    QThread::msleep(kSettleMs);
    EXPECT_EQ(saver_->state(), QProcess::Running);
  }

  void ExpectExit() {
    ASSERT_TRUE(WaitForExit(*saver_, kExitMs)) << "the saver did not end";
    EXPECT_EQ(saver_->exitCode(), 0);
  }

  // Wayland tells a client no pointer position until the pointer enters or moves over its
  // surface. Weston hands a resting pointer to a newly mapped surface lazily, sometimes only
  // with the next move, as an entry (a position, which the saver does not count as a
  // motion): then that move's successor is the first motion, and one more move closes.
  void ExpectFirstMotionKeptAndNextOneClosing(int output) {
    weston_->PointerTo(output, 100, 100);
    ExpectStillRunning();
    weston_->PointerTo(output, 101, 100);
    if (!WaitForExit(*saver_, kSettleMs)) weston_->PointerTo(output, 102, 100);
    ExpectExit();
  }

  std::unique_ptr<WestonSession> weston_;
  std::unique_ptr<QProcess> saver_;  // declared after the compositor: it goes first
};

TEST_F(WaylandSaver, CoversTheOutputAndDrawsUntilDisturbed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ExpectStillRunning();
}

// At a logout the compositor goes first: Qt's Wayland plugin ends the process from inside
// the event loop, with status 1 and not by a signal from the exit-time destructors.
TEST_F(WaylandSaver, EndsWithStatusOneWhenTheCompositorGoes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  weston_.reset();
  ASSERT_TRUE(WaitForExit(*saver_, kExitMs)) << "the saver did not end";
  const QString errorOutput = QString::fromLocal8Bit(saver_->readAllStandardError());
  EXPECT_EQ(saver_->exitStatus(), QProcess::NormalExit) << errorOutput.toStdString();
  EXPECT_EQ(saver_->exitCode(), 1);
  EXPECT_TRUE(errorOutput.contains("Halvarn: the connection to the Wayland display")) << errorOutput.toStdString();
}

class WaylandSaverKey : public WaylandSaver, public ::testing::WithParamInterface<const char*> {};

TEST_P(WaylandSaverKey, ClosesOnAKeyPress) {
  ASSERT_NO_FATAL_FAILURE(Start());
  weston_->Xdotool({"key", GetParam()});
  ExpectExit();
}

INSTANTIATE_TEST_SUITE_P(Keys, WaylandSaverKey, ::testing::Values("a", "Escape"));

TEST_F(WaylandSaver, TakesTheFirstPointerMotionAsReferenceAndClosesOnTheNext) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ExpectFirstMotionKeptAndNextOneClosing(0);
}

TEST_F(WaylandSaver, ClosesWhenAnotherClientTakesTheFocus) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Weston gives the keyboard to a newly mapped window.
  std::unique_ptr<QProcess> other = weston_->Start(QStringLiteral("weston-flower"), {});
  ExpectExit();
}

class SaverOnTwoOutputs : public WaylandSaver, public ::testing::WithParamInterface<ClientPlatform> {};

TEST_P(SaverOnTwoOutputs, CoversAndDrawsEachAndEndsAllOnAMoveOverAnyOfThem) {
  ASSERT_NO_FATAL_FAILURE(Start(2, GetParam()));
  // The primary output's window drives the frames, the other one draws them at its own size;
  // the pointer rests over the other one.
  EXPECT_TRUE(OutputKeepsChanging(1));
  ExpectFirstMotionKeptAndNextOneClosing(1);
}

// On X11 the outputs are Xwayland's RandR monitors, and Weston is the window manager.
INSTANTIATE_TEST_SUITE_P(WaylandAndX11, SaverOnTwoOutputs,
                         ::testing::Values(ClientPlatform::Wayland, ClientPlatform::Xwayland),
                         [](const ::testing::TestParamInfo<ClientPlatform>& info) {
                           return info.param == ClientPlatform::Wayland ? "Wayland" : "X11";
                         });

}  // namespace
}  // namespace halvarn::test
