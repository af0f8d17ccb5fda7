// The preview inside the setup dialog: the live scene runs while the dialog is the active
// window and stands still while another window is. The scene is set up once per process,
// so this test has a process of its own.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include "render/gl/gl_graphics_system.h"
#include "res/setup_dialog_template.h"
#include "settings/saver_params.h"
#include "setup/setup_fixture.h"

namespace halvarn::testing {
namespace {

class SetupPreviewTest : public SetupDialogTest {
 protected:
  void SetUp() override {
    SetupDialogTest::SetUp();
    SetGraphicsSystemFactory([] { return std::make_unique<GlGraphicsSystem>(); });
    saver.params.dataDir = qEnvironmentVariable("HALVARN_BIN_DIR").toStdString() + "/";
  }
  void TearDown() override {
    SetupDialogTest::TearDown();
    SetGraphicsSystemFactory(nullptr);
  }
};

TEST_F(SetupPreviewTest, RunsWhileTheDialogIsActiveAndStandsStillOtherwise) {
  Open();
  const QWidget* preview = dialog->GetDlgItem(res::kIdPreviewFrame);
  const QRect area(preview->mapToGlobal(QPoint()), preview->size());
  const auto grab = [&] {
    return QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  };
  // The scene is up once the frame shows more than one colour.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QImage image = grab();
    return image.pixel(area.width() / 2, area.height() / 2) != image.pixel(5, 5);
  }, 20000));
  const QImage moving = grab();
  EXPECT_TRUE(QTest::qWaitFor([&] { return grab() != moving; }, 5000)) << "the preview does not move";

  QWidget other;
  other.setGeometry(1400, 700, 200, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QTest::qWait(200);
  const QImage still = grab();
  QTest::qWait(500);
  EXPECT_EQ(grab(), still) << "the preview moves while another window is active";

  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return grab() != still; }, 5000)) << "the preview does not resume";
  EXPECT_EQ(messages.messages, std::vector<std::string>{});
}

}  // namespace
}  // namespace halvarn::testing
