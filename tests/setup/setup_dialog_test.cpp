// The setup dialog: initial values, validation messages, live updates, OK and Cancel, the
// template's layout and tab order, the up-down arrows.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "res/setup_dialog_template.h"
#include "settings/qsettings_store.h"
#include "settings/saver_params.h"
#include "setup/dialog_builder.h"
#include "setup/hyper_link.h"
#include "setup/setup_fixture.h"
#include "setup/up_down.h"

namespace halvarn::testing {
namespace {

using namespace res;
using Messages = std::vector<std::string>;
const std::string kIntegerMessage = "Please enter an integer.";
const std::string kRangeMessage = "Please enter an integer between 0 and 100.";

// True when the focus is on the widget itself or on one of its children, such as the line edit
// inside a combo box. False when no widget has focus.
bool HasFocus(const QWidget* widget) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == widget || widget->isAncestorOf(focus));
}

TEST_F(SetupDialogTest, EmptyStoreOpensWithTheDefaultsAndOkFocused) {
  Open();
  EXPECT_EQ(Item<QComboBox>(kIdCloudiness)->currentText(), "RANDOM");
  EXPECT_EQ(Item<QComboBox>(kIdDirection)->currentText(), "RANDOM");
  EXPECT_EQ(Item<QComboBox>(kIdTextureSize)->currentText(), "128");
  EXPECT_EQ(Field(kIdChangeSpeed)->text(), "50");
  EXPECT_EQ(Field(kIdMoveSpeed)->text(), "50");
  EXPECT_EQ(QApplication::focusWidget(), dialog->GetDlgItem(kIdOk));
  EXPECT_EQ(Item<QComboBox>(kIdCloudiness)->count(), 4);
  EXPECT_EQ(Item<QComboBox>(kIdTextureSize)->itemText(3), "1024");
  EXPECT_EQ(Item<CHyperLink>(kIdLinkLabel)->Url(), "https://www.halvarn.example/link.php?halvarn1");
  // The label's text comes unchanged from the template's fifth control.
  EXPECT_EQ(Item<QLabel>(kIdLinkLabel)->text(), QString::fromUtf8(SetupDialogTemplate().controls[4].text));
  EXPECT_EQ(messages.messages, Messages{});
}

TEST_F(SetupDialogTest, StoredValuesAreShownAsStored) {
  // None of these stored strings need to be list items: "low" and "300" are shown as typed text.
  store.WriteProfileString("config", "cloudness", "low");
  store.WriteProfileString("config", "direction", "SE");
  store.WriteProfileString("config", "texture size", "300");
  store.WriteProfileInt("config", "changespeed", 0);
  // The rate of movement has no range, so a stored -5 is shown and applied.
  store.WriteProfileInt("config", "movespeed", -5);
  // Each live update sets frameCounter to 1000, so starting it at 3 shows whether one ran.
  saver.params.frameCounter = 3;
  Create();
  EXPECT_EQ(Item<QComboBox>(kIdCloudiness)->currentText(), "low");
  EXPECT_EQ(Item<QComboBox>(kIdDirection)->currentText(), "SE");
  EXPECT_EQ(Item<QComboBox>(kIdTextureSize)->currentText(), "300");
  EXPECT_EQ(Field(kIdChangeSpeed)->text(), "0");
  EXPECT_EQ(Field(kIdMoveSpeed)->text(), "-5");
  // Setting the number fields ran their live updates, even where the text did not change.
  EXPECT_EQ(saver.params.changeSpeed, 0);
  EXPECT_EQ(saver.params.moveSpeed, -5);
  EXPECT_EQ(saver.params.frameCounter, 1000);
}

// A stored 150 fails the range check, and two range messages appear while the dialog is created.
// The live rate keeps the 7 set before, since a refused value is never applied.
TEST_F(SetupDialogTest, StoredRateOutOfRangeWarnsTwiceAndLeavesTheLiveRate) {
  store.WriteProfileInt("config", "changespeed", 150);
  saver.params.changeSpeed = 7;
  Create();
  EXPECT_EQ(messages.messages, (Messages{kRangeMessage, kRangeMessage}));
  EXPECT_EQ(saver.params.changeSpeed, 7);
}

TEST_F(SetupDialogTest, CloudinessRateOutOfRangeIsRefusedLiveAndByOk) {
  Open();
  Retype(kIdChangeSpeed, "150");
  EXPECT_EQ(messages.messages, Messages{kRangeMessage});
  EXPECT_EQ(saver.params.changeSpeed, 15);  // from typing "15"
  EXPECT_TRUE(HasFocus(Field(kIdChangeSpeed)));
  // The whole refused text is selected, so the next keystrokes replace it.
  EXPECT_EQ(Field(kIdChangeSpeed)->selectedText(), "150");

  // OK repeats the check and adds a second message. It writes nothing and leaves the dialog open.
  Click(kIdOk);
  EXPECT_EQ(messages.messages, (Messages{kRangeMessage, kRangeMessage}));
  EXPECT_TRUE(store.Values().empty());
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SetupDialogTest, RateOfMovementTakesAnyInteger) {
  Open();
  Retype(kIdMoveSpeed, "150");
  EXPECT_EQ(saver.params.moveSpeed, 150);
  // Typing Home and then "-" turns "5" into "-5", and each step is a valid integer.
  Retype(kIdMoveSpeed, "5");
  QTest::keyClick(Field(kIdMoveSpeed), Qt::Key_Home);
  QTest::keyClicks(Field(kIdMoveSpeed), "-");
  EXPECT_EQ(saver.params.moveSpeed, -5);
  EXPECT_EQ(messages.messages, Messages{});
  Click(kIdOk);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(store.GetProfileInt("config", "movespeed", 0), -5);
}

TEST_F(SetupDialogTest, ANumberFieldWithoutAnIntegerWarnsAndSelectsIt) {
  for (const int id : {kIdChangeSpeed, kIdMoveSpeed}) {
    // Neither "" nor "-" is ever a valid integer, so nothing is applied. "4x" passes through "4"
    // first.
    for (const QString& text : {QString(""), QString("-"), QString("4x")}) {
      SCOPED_TRACE(::testing::Message() << id << " \"" << text.toStdString() << '"');
      Open();
      messages.messages.clear();
      saver.params.frameCounter = 3;
      const std::int32_t moveSpeed = saver.params.moveSpeed;
      const std::int32_t changeSpeed = saver.params.changeSpeed;
      Retype(id, text);
      // "4x" was valid as "4" on the way.
      if (text == "4x") {
        EXPECT_EQ(saver.params.frameCounter, 1000);
      } else {
        EXPECT_EQ(saver.params.frameCounter, 3);
        EXPECT_EQ(saver.params.moveSpeed, moveSpeed);
        EXPECT_EQ(saver.params.changeSpeed, changeSpeed);
      }
      // Only the last message is compared; the field's selection must cover the whole refused
      // text, which for "" is empty.
      EXPECT_EQ(messages.messages.back(), kIntegerMessage);
      EXPECT_TRUE(HasFocus(Field(id)));
      EXPECT_EQ(Field(id)->selectedText(), text);
    }
  }
}

TEST_F(SetupDialogTest, AFailingFieldStopsTheExchangeBeforeTheFieldsAfterIt) {
  Open();
  Retype(kIdTextureSize, "256");
  // This leaves the cloudiness rate empty, so every later exchange fails there first.
  Retype(kIdChangeSpeed, "");
  messages.messages.clear();
  // The exchange reads the cloudiness rate before the rate of movement: only its message.
  Retype(kIdMoveSpeed, "x");
  EXPECT_EQ(messages.messages, Messages{kIntegerMessage});
  // Focus goes to the field that failed, not to the one just typed into.
  EXPECT_TRUE(HasFocus(Field(kIdChangeSpeed)));
}

TEST_F(SetupDialogTest, ChoosingAListItemChangesTheLiveValueAtOnce) {
  Open();
  saver.params.frameCounter = 3;
  Choose(kIdCloudiness, "HIGH");
  EXPECT_EQ(saver.params.frameCounter, 1000);
  // Choosing "HIGH" gives cloudiness 80 at once. "SW" gives windMode 3.
  EXPECT_EQ(saver.params.cloudiness, 80);
  saver.params.frameCounter = 3;
  Choose(kIdDirection, "SW");
  EXPECT_EQ(saver.params.frameCounter, 1000);
  EXPECT_EQ(saver.params.windMode, 3);
  // Key_Up picks the previous item, which is stored below as "SE" with windMode 1.
  QTest::keyClick(Item<QComboBox>(kIdDirection), Qt::Key_Up);  // the keyboard chooses too
  EXPECT_EQ(saver.params.windMode, 1);
  // OK writes all five values, with the defaults for the fields left untouched.
  Click(kIdOk);
  EXPECT_EQ(store.GetProfileString("config", "cloudness", ""), "HIGH");
  EXPECT_EQ(store.GetProfileString("config", "direction", ""), "SE");
  EXPECT_EQ(store.GetProfileString("config", "texture size", ""), "128");
  EXPECT_EQ(store.GetProfileInt("config", "changespeed", 0), 50);
  EXPECT_EQ(store.GetProfileInt("config", "movespeed", 0), 50);
  EXPECT_EQ(messages.messages, Messages{});
}

// Text typed into the two lists, and any texture size, change only what OK writes. The live
// parameters stay as they were.
TEST_F(SetupDialogTest, TypedListTextAndTextureSizeChangeNothingLive) {
  Open();
  const SaverParams before = saver.params;
  Retype(kIdCloudiness, "low");
  Retype(kIdDirection, "S");
  Choose(kIdTextureSize, "512");
  EXPECT_EQ(saver.params.cloudiness, before.cloudiness);
  EXPECT_EQ(saver.params.windMode, before.windMode);
  EXPECT_EQ(saver.params.textureSize, before.textureSize);
  EXPECT_EQ(saver.params.frameCounter, before.frameCounter);
  Click(kIdOk);
  EXPECT_EQ(store.GetProfileString("config", "cloudness", ""), "low");
  EXPECT_EQ(store.GetProfileString("config", "direction", ""), "S");
  EXPECT_EQ(store.GetProfileString("config", "texture size", ""), "512");
}

TEST_F(SetupDialogTest, CancelAndEscapeWriteNothing) {
  for (const bool escape : {false, true}) {
    Open();
    Choose(kIdCloudiness, "HIGH");
    Retype(kIdMoveSpeed, "70");
    Retype(kIdTextureSize, "1024");
    // Escape goes to whichever widget holds the focus after the last Retype.
    if (escape) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else Click(kIdCancel);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(store.Values().empty());
    // The live values keep what the handlers set.
    EXPECT_EQ(saver.params.moveSpeed, 70);
  }
}

// A folder made after the store was opened, or a named pipe there from the start (never
// opened: the store holds the defaults).
TEST_F(SetupDialogTest, OkThatCannotSaveSaysWhyAndStaysOpen) {
  for (const bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "a named pipe" : "a folder");
    QTemporaryDir home;
    const QString file = home.filePath("Halvarn.conf");
    if (pipe) {
      // The pipe exists before the store opens the path, so the store starts from the defaults.
      ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }
    QSettingsStore fileStore(file);
    RunningSaver fileSaver(fileStore);
    // The guard is declared after fileStore and fileSaver, so it runs first and destroys the
    // dialog while both still exist.
    const auto closeFirst = qScopeGuard([this] { dialog.reset(); });  // the dialog before its saver
    if (!pipe) {
      // The folder appears only after the store was opened, so only the save meets it.
      ASSERT_TRUE(QDir().mkpath(file));  // a folder where the file must go
    }
    messages.messages.clear();
    Open(fileSaver);
    Retype(kIdMoveSpeed, "70");
    Click(kIdOk);
    EXPECT_TRUE(dialog->isVisible());
    const std::string reason = pipe ? "it is not a regular file" : "it is a folder";
    ASSERT_EQ(messages.messages.size(), 1u);
    // rfind with position 0 checks that the message starts with this text. Any detail after the
    // reason is allowed.
    EXPECT_EQ(messages.messages[0].rfind("The settings could not be saved.\n\"" + file.toStdString() + "\": " + reason, 0),
              0u)
        << messages.messages[0];

    // With the obstacle gone, the same OK saves and closes the dialog, and no second message is
    // added.
    ASSERT_TRUE(pipe ? QFile::remove(file) : QDir(file).removeRecursively());
    Click(kIdOk);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // A fresh store on the same path reads the saved 70 back from the file.
    EXPECT_EQ(QSettingsStore(file).GetProfileInt("config", "movespeed", 0), 70);
    EXPECT_EQ(messages.messages.size(), 1u);
  }
}

TEST_F(SetupDialogTest, TabVisitsTheControlsInTemplateOrder) {
  Open();
  // OK starts with the focus. Nine Tab presses visit the other eight controls and wrap back to OK.
  const std::vector<int> expected{kIdCancel, kIdHelp, kIdSupport, kIdTextureSize, kIdDirection,
                                  kIdMoveSpeed, kIdCloudiness, kIdChangeSpeed, kIdOk};
  for (const int id : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(HasFocus(dialog->GetDlgItem(id))) << id;
  }
}

TEST_F(SetupDialogTest, ControlsStandWhereTheTemplatePutsThem) {
  Open();
  // Template rectangles are in dialog units. MapDialogRect turns them into pixels using the base
  // units of the application font.
  const DialogBaseUnits units = BaseUnitsOf(QApplication::font());
  const auto pixels = [&](int x, int y, int width, int height) {
    const PixelRect r = MapDialogRect(x, y, width, height, units);
    return QRect(r.x, r.y, r.width, r.height);
  };
  EXPECT_EQ(dialog->windowTitle(), "Trivolt Halvarn setup");
  EXPECT_EQ(dialog->size(), pixels(0, 0, 223, 217).size());
  EXPECT_EQ(dialog->GetDlgItem(kIdOk)->geometry(), pixels(166, 114, 50, 14));
  EXPECT_TRUE(Item<QPushButton>(kIdOk)->isDefault());
  EXPECT_EQ(dialog->GetDlgItem(kIdPreviewFrame)->geometry(), pixels(23, 14, 176, 83));
  // The arrows sit on the right edge of their field, which gives up their width.
  const QRect field = pixels(99, 175, 49, 14);
  const QRect arrows = dialog->GetDlgItem(kIdChangeSpeedSpin)->geometry();
  EXPECT_EQ(arrows.width(), pixels(141, 177, 11, 14).width());
  EXPECT_EQ(arrows.right(), field.right());
  EXPECT_EQ(arrows.top(), field.top());
  EXPECT_EQ(arrows.height(), field.height());
  // The field keeps its left edge and shrinks from the right by exactly the arrows' width.
  EXPECT_EQ(Field(kIdChangeSpeed)->geometry(), field.adjusted(0, 0, -arrows.width(), 0));
  // The link label keeps its top-left corner and takes the size of its underlined text.
  const auto* link = Item<QLabel>(kIdLinkLabel);
  EXPECT_TRUE(link->font().underline());
  const QFontMetrics metrics(link->font());
  // Only the top-left corner comes from the template. The width is the text's advance and the
  // height is the font height.
  EXPECT_EQ(link->geometry(), QRect(pixels(67, 200, 89, 8).topLeft(),
                                    QSize(metrics.horizontalAdvance(link->text()), metrics.height())));
}

TEST_F(SetupDialogTest, ArrowsStepByOneWithinZeroToHundred) {
  Open();
  auto* arrows = Item<CUpDown>(kIdChangeSpeedSpin);
  QTest::mouseClick(arrows->UpArrow(), Qt::LeftButton);
  EXPECT_EQ(Field(kIdChangeSpeed)->text(), "51");
  EXPECT_EQ(saver.params.changeSpeed, 51);
  QTest::mouseClick(arrows->DownArrow(), Qt::LeftButton);
  QTest::mouseClick(arrows->DownArrow(), Qt::LeftButton);
  EXPECT_EQ(saver.params.changeSpeed, 49);
  Retype(kIdChangeSpeed, "100");
  // At 100 the up arrow leaves the text unchanged.
  QTest::mouseClick(arrows->UpArrow(), Qt::LeftButton);
  EXPECT_EQ(Field(kIdChangeSpeed)->text(), "100");
  Retype(kIdMoveSpeed, "0");
  // The arrow keys in the field step the value too, and at 0 Key_Down stays at 0.
  QTest::keyClick(Field(kIdMoveSpeed), Qt::Key_Down);
  EXPECT_EQ(Field(kIdMoveSpeed)->text(), "0");
  QTest::keyClick(Field(kIdMoveSpeed), Qt::Key_Up);
  EXPECT_EQ(Field(kIdMoveSpeed)->text(), "1");
  EXPECT_EQ(saver.params.moveSpeed, 1);
  // An out-of-range rate of movement steps back into the range.
  Retype(kIdMoveSpeed, "150");
  // From 150, one step down clamps to 100 rather than to 149, and no message is shown.
  QTest::mouseClick(Item<CUpDown>(kIdMoveSpeedSpin)->DownArrow(), Qt::LeftButton);
  EXPECT_EQ(Field(kIdMoveSpeed)->text(), "100");
  EXPECT_EQ(messages.messages, Messages{});
}

}  // namespace
}  // namespace halvarn::testing
