// The setup dialog fixture: real widgets driven by real key and mouse events.
#include "setup/setup_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace halvarn::testing {

void SetupDialogTest::TearDown() { dialog.reset(); }

namespace {
// The old dialog first: each dialog puts back the message channel it found.
CSetupDlg& Replace(std::unique_ptr<CSetupDlg>& dialog, RunningSaver& previewed) {
  dialog.reset();
  dialog = std::make_unique<CSetupDlg>(previewed);
  return *dialog;
}
}  // namespace

CSetupDlg& SetupDialogTest::Create() { return Replace(dialog, saver); }

CSetupDlg& SetupDialogTest::Open(RunningSaver& previewed) {
  Replace(dialog, previewed);
  dialog->show();
  // Without a window manager nothing else makes the new window the active one.
  dialog->activateWindow();
  // The preview's first frame (llvmpipe compiling its shaders) runs before the activation is
  // seen; on a loaded 2-core machine that has taken over Qt's default 5 s.
  constexpr int kActivationLimitMs = 20000;
  EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get(), kActivationLimitMs));
  return *dialog;
}

void SetupDialogTest::Retype(int id, const QString& text) {
  QWidget* target = dialog->GetDlgItem(id);
  if (auto* list = qobject_cast<QComboBox*>(target)) target = list->lineEdit();
  target->setFocus();
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) QTest::keyClick(target, Qt::Key_Backspace);
  QTest::keyClicks(target, text);
}

void SetupDialogTest::Choose(int id, const QString& item) {
  auto* list = Item<QComboBox>(id);
  list->showPopup();
  QAbstractItemView* popup = list->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
  const QPoint at = popup->visualRect(list->model()->index(list->findText(item), 0)).center();
  QTest::mouseMove(popup->viewport(), at);
  // A release too soon after the drop-down opened is taken as the end of the opening click.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
}

void SetupDialogTest::Click(int id) { QTest::mouseClick(dialog->GetDlgItem(id), Qt::LeftButton); }

}  // namespace halvarn::testing
