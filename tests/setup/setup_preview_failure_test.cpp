// The setup dialog's preview without its pictures: the product's message boxes, answered as a
// user answers them. The scene retries on every repaint, and closing a box repaints the
// preview; the failure's box comes once, and the dialog stays within reach.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/message_box_messages.h"
#include "render/gl/gl_graphics_system.h"
#include "res/setup_dialog_template.h"
#include "settings/saver_params.h"
#include "setup/setup_fixture.h"

namespace halvarn::testing {
namespace {

class CountedBoxes : public MessageBoxMessages {
 public:
  void ShowMessage(const std::string& text) override {
    shown.push_back(text);
    MessageBoxMessages::ShowMessage(text);
  }
  std::vector<std::string> shown;
};

TEST_F(SetupDialogTest, APreviewThatCannotLoadItsPicturesSaysSoOnceAndKeepsTrying) {
  int attempts = 0;
  SetGraphicsSystemFactory([&] {
    ++attempts;
    return std::make_unique<GlGraphicsSystem>();
  });
  saver.params.dataDir = "/nonexistent/halvarn/";
  CountedBoxes boxes;
  SetUserMessages(&boxes);
  // Presses OK on every box that comes up.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  });
  answer.start(100);

  // Shown, not waited on to become active: the failure's modal box may come up with the
  // preview's first paint and take the activation first, so the box is what is waited for.
  Create().show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty() && !QApplication::activeModalWidget(); }, 10000));
  // Each time a window over the preview goes away, the preview repaints and tries again.
  const QWidget* preview = dialog->GetDlgItem(res::kIdPreviewFrame);
  QWidget cover;
  cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  cover.setGeometry(QRect(preview->mapToGlobal(QPoint()), preview->size()));
  for (int repaint = 0; repaint < 3; ++repaint) {
    const int before = attempts;
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    cover.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return attempts > before; }, 5000)) << "the preview does not try again";
  }
  // A fixed wait, as nothing must happen: no second message may come from the repaints.
  QTest::qWait(300);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"Can't load \"flare.png\" \nTry to reinstall screensaver."});

  // The dialog is within reach: Cancel closes it.
  answer.stop();
  Click(res::kIdCancel);
  EXPECT_FALSE(dialog->isVisible());
  dialog.reset();
  SetUserMessages(nullptr);
  SetGraphicsSystemFactory(nullptr);
}

}  // namespace
}  // namespace halvarn::testing
