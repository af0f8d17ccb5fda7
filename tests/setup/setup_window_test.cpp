// The setup dialog as a window: its owner and its place on the screen.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "res/setup_dialog_template.h"
#include "setup/setup_run_mode.h"
#include "setup/setup_fixture.h"
#include "view/x11_windows.h"

namespace halvarn::testing {
namespace {

// An id in a range no client of the test display is given.
constexpr std::uint32_t kNoSuchWindow = 0x3fffff0;

// Runs the setup dialog as the setup mode does and closes it with Cancel once it is up.
// Returns where it was shown and the id of the window that owned it (0 for none).
std::pair<QRect, WId> RunAndCancel(std::uint32_t owner, RunningSaver& saver) {
  std::pair<QRect, WId> shown{};
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<CSetupDlg*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    const QWindow* ownedBy = dialog->windowHandle()->transientParent();
    shown = {dialog->geometry(), ownedBy ? ownedBy->winId() : 0};
    QTest::mouseClick(dialog->GetDlgItem(res::kIdCancel), Qt::LeftButton);
  });
  poll.start(20);
  RunSetupDialog(owner, saver);
  return shown;
}

TEST_F(SetupDialogTest, WithoutAnOwnerTheDialogOpensCentredOnTheScreen) {
  const QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
  for (const std::uint32_t owner : {0u, kNoSuchWindow}) {
    const auto [geometry, ownerWindow] = RunAndCancel(owner, saver);
    EXPECT_EQ(ownerWindow, 0u) << owner;
    // No window manager here, so no frame: the window itself is centred, to the pixel that
    // an odd size leaves over.
    EXPECT_LE(std::abs(geometry.center().x() - screenCentre.x()), 1) << owner;
    EXPECT_LE(std::abs(geometry.center().y() - screenCentre.y()), 1) << owner;
  }
  EXPECT_TRUE(store.Values().empty());
}

TEST_F(SetupDialogTest, AnExistingWindowOwnsTheDialogWhichOpensCentredOverIt) {
  QWidget owner;
  owner.setGeometry(200, 150, 900, 700);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const auto id = static_cast<std::uint32_t>(owner.winId());
  EXPECT_EQ(x11::RootRect(id), owner.geometry());
  EXPECT_EQ(x11::RootRect(kNoSuchWindow), std::nullopt);

  const auto [geometry, ownerWindow] = RunAndCancel(id, saver);
  EXPECT_EQ(ownerWindow, owner.winId());
  EXPECT_EQ(geometry.center(), owner.geometry().center());
}

}  // namespace
}  // namespace halvarn::testing
