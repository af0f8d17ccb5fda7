// The setup dialog's preview control in this process: scene set-up on a paint, drawing only while its dialog is active, never the keyboard, release with the control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "base/user_messages.h"
#include "render/gl/gl_graphics_system.h"
#include "render/running_saver.h"
#include "settings/memory_settings_store.h"
#include "view/preview_static.h"

namespace halvarn {
namespace {

class CountedMessages : public UserMessages {
 public:
  void ShowMessage(const std::string&) override { ++shown; }
  void EndProcess(int) override { ADD_FAILURE() << "the process was ended"; }
  int shown = 0;
};

void Xdotool(const QStringList& arguments) { QProcess::execute(QStringLiteral("xdotool"), arguments); }

// True when frames are drawn: the saver's frame counter moves within the time.
bool FramesAdvance(const SaverParams& params, int timeoutMs = 20000) {
  const std::int32_t before = params.frameCounter;
  return QTest::qWaitFor([&] { return params.frameCounter != before; }, timeoutMs);
}

// The control's saver is set up once, so this follows one control through its life.
TEST(PreviewStatic, SetsTheSceneUpOnAPaintAndDrawsOnlyWhileItsDialogIsActive) {
  int argc = 1;
  char name[] = "preview_static_test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  CountedMessages messages;
  SetUserMessages(&messages);
  SetGraphicsSystemFactory([] { return std::make_unique<GlGraphicsSystem>(); });

  MemorySettingsStore settings;
  RunningSaver saver(settings);
  SaverParams& params = saver.params;
  QTemporaryDir emptyDir;
  params.dataDir = emptyDir.path().toStdString() + "/";
  QWidget dialog;
  dialog.resize(400, 300);
  auto* preview = new CPreviewStatic(saver, &dialog);
  preview->setGeometry(20, 20, 240, 120);
  // A frame around the preview, above it in the dialog's stacking order and, once the preview
  // is native, native too.
  auto* frame = new QGroupBox(QStringLiteral("Preview"), &dialog);
  frame->setGeometry(10, 5, 260, 145);
  auto* field = new QLineEdit(&dialog);
  field->setGeometry(20, 200, 240, 30);
  auto* nextField = new QLineEdit(&dialog);
  nextField->setGeometry(20, 240, 240, 30);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  const auto grabPreview = [&] { return dialog.screen()->grabWindow(dialog.winId(), 20, 20, 240, 120).toImage(); };

  {
    SCOPED_TRACE("set-up fails without the pictures: no frames, no timer");
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.shown > 0; }, 20000));
    EXPECT_FALSE(FramesAdvance(params, 1000));
  }
  {
    SCOPED_TRACE("a later paint sets the scene up and frames follow");
    params.dataDir = qEnvironmentVariable("HALVARN_BIN_DIR").toStdString() + "/";
    dialog.hide();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(FramesAdvance(params));
    EXPECT_EQ(params.viewWidth, 240 * preview->devicePixelRatio());
    EXPECT_EQ(params.viewHeight, 120 * preview->devicePixelRatio());
    const QImage before = grabPreview();
    EXPECT_TRUE(QTest::qWaitFor([&] { return grabPreview() != before; }, 20000)) << "the frames are not seen";
  }
  std::int32_t stoppedAt = 0;
  {
    SCOPED_TRACE("another window active: the scene stands still");
    QWindow other;
    other.setGeometry(600, 600, 100, 100);  // clear of the dialog
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // A fixed wait: a frame begun before the activation may still land, and no event tells
    // when the last one has; what counts is that none follows (checked below).
    QTest::qWait(100);
    stoppedAt = params.frameCounter;
    EXPECT_FALSE(FramesAdvance(params, 1000));

    SCOPED_TRACE("covered and uncovered meanwhile: the last frame again, the scene still");
    const QImage lastFrame = grabPreview();
    QWidget cover(nullptr, Qt::ToolTip);  // takes no activation
    QPalette magenta;
    magenta.setColor(QPalette::Window, Qt::magenta);
    cover.setPalette(magenta);
    cover.setAutoFillBackground(true);
    cover.setGeometry(QRect(preview->mapToGlobal(QPoint(0, 0)), preview->size()));
    cover.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grabPreview() != lastFrame; }, 5000)) << "the cover is not seen";
    cover.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return grabPreview() == lastFrame; }, 5000)) << "the cover's pixels stay";
    EXPECT_EQ(params.frameCounter, stoppedAt);
  }
  {
    SCOPED_TRACE("the dialog active again: it moves on from the same state");
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(FramesAdvance(params));
    const std::int32_t framesSince = (params.frameCounter - stoppedAt + 1001) % 1001;
    EXPECT_GE(framesSince, 1);
    EXPECT_LE(framesSince, 20);
  }
  {
    SCOPED_TRACE("a click on the preview leaves the keyboard with the dialog's controls");
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    field->setFocus();
    const QPoint centre = preview->mapToGlobal(preview->rect().center());
    Xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
    Xdotool({"click", "1"});
    EXPECT_FALSE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() != dialog.windowHandle(); }, 1000));
    Xdotool({"key", "Tab"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return nextField->hasFocus(); }, 5000)) << "Tab did not move the focus on";
  }
  {
    SCOPED_TRACE("resizing changes nothing in the scene");
    preview->resize(300, 200);
    dialog.resize(500, 400);
    ASSERT_TRUE(FramesAdvance(params));
    EXPECT_EQ(params.viewWidth, 240 * preview->devicePixelRatio());
  }
  {
    SCOPED_TRACE("destroying the control releases the scene");
    ASSERT_NE(saver.scene.device, nullptr);
    delete preview;
    EXPECT_EQ(saver.scene.device, nullptr);
  }
  SetUserMessages(nullptr);
}

}  // namespace
}  // namespace halvarn
