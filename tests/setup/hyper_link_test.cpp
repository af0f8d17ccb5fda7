// The link label: colours under the pointer and after a click, fitting to its text, and
// the default browser's own command when the desktop cannot open the address.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

#include "setup/hyper_link.h"
#include "setup/stand_in_tools.h"

namespace halvarn::testing {
namespace {

bool Shows(QWidget& widget, const QColor& colour) {
  const QImage image = widget.grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    }
  }
  return false;
}

// The desktop's opener is a stand-in that notes each address it is given, one a line, and
// ends with the status the test chooses (0 unless told).
class HyperLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOpenerStatus(0);
    window.resize(400, 200);
    link = new CHyperLink(&window);
    link->setText("Copyright 2003 Trivolt");
    link->setGeometry(20, 30, 300, 40);
  }
  void ShowPrepared() {
    // The pointer starts away from the window, so only the test's own moves reach the label.
    QCursor::setPos(window.screen()->geometry().bottomRight());
    link->Prepare();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void SetOpenerStatus(int status) {
    tools.AddScript("xdg-open", QString("echo \"$1\" >> '%1'\nexit %2").arg(tools.Path("opened")).arg(status));
  }
  // True once every opener the link started has ended and been judged (its watch deleted).
  bool OpenersEnded() const {
    return QTest::qWaitFor([&] { return link->findChildren<QProcess*>().isEmpty(); }, 10000);
  }
  // Every address the opener was given, once the openers have ended.
  QStringList OpenedAddresses() const {
    EXPECT_TRUE(OpenersEnded());
    QFile opened(tools.Path("opened"));
    if (!opened.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(opened.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  StandInTools tools;
  QWidget window;
  CHyperLink* link = nullptr;
};

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
 public:
  EventCounter(QWidget& widget, QEvent::Type type) : type(type) { widget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type) ++count;
    return false;
  }

 private:
  QEvent::Type type;
};

// QTest moves the real pointer; the window system reports the motion a little later.
bool MovePointerTo(CHyperLink& link, QPoint at, bool hovering) {
  QTest::mouseMove(&link, at);
  return QTest::qWaitFor([&] { return link.IsHovering() == hovering; });
}

const QColor kNormal(0, 0, 238);
const QColor kVisited(85, 26, 139);

TEST_F(HyperLinkTest, HoverHighlightsAndHoldsTheMouseUntilThePointerLeaves) {
  const QColor highlight = link->palette().color(QPalette::Highlight);
  ShowPrepared();
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(Shows(*link, kNormal));

  ASSERT_TRUE(MovePointerTo(*link, QPoint(5, 5), true));
  EXPECT_EQ(QWidget::mouseGrabber(), link);
  EXPECT_EQ(link->TextColour(), highlight);
  EXPECT_TRUE(Shows(*link, highlight));
  QTest::mouseMove(link, QPoint(link->width() - 1, link->height() - 1));
  QTest::qWait(100);
  EXPECT_TRUE(link->IsHovering());

  // The label holds the mouse, so the move out of it arrives in its own coordinates.
  ASSERT_TRUE(MovePointerTo(*link, QPoint(link->width() + 10, 5), false));
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_TRUE(Shows(*link, kNormal));
}

TEST_F(HyperLinkTest, AClickOpensTheAddressAndTurnsTheLinkVisited) {
  link->SetUrl("https://www.halvarn.example/link.php?halvarn1");
  ShowPrepared();
  ASSERT_TRUE(MovePointerTo(*link, QPoint(5, 5), true));
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(OpenedAddresses(), QStringList{"https://www.halvarn.example/link.php?halvarn1"});
  ASSERT_TRUE(MovePointerTo(*link, QPoint(-5, 5), false));
  EXPECT_EQ(link->TextColour(), kVisited);
  EXPECT_TRUE(Shows(*link, kVisited));
  // Hovering still wins over visited.
  ASSERT_TRUE(MovePointerTo(*link, QPoint(5, 5), true));
  EXPECT_EQ(link->TextColour(), link->palette().color(QPalette::Highlight));
}

// A real double click through the X server: the page opens once, as for a single click.
TEST_F(HyperLinkTest, ADoubleClickOpensTheAddressOnce) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool", {"/usr/bin", "/usr/local/bin"});
  ASSERT_FALSE(xdotool.isEmpty());
  link->SetUrl("https://www.halvarn.example/");
  ShowPrepared();
  const QPoint at = link->mapToGlobal(QPoint(5, 5));
  const EventCounter secondPresses(*link, QEvent::MouseButtonDblClick);
  QProcess::execute(xdotool, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                              "2", "--delay", "50", "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return secondPresses.count > 0; }));
  EXPECT_EQ(OpenedAddresses(), QStringList{"https://www.halvarn.example/"});
}

TEST_F(HyperLinkTest, TextAndAddressStandInForEachOther) {
  link->Prepare();
  EXPECT_EQ(link->Url(), "Copyright 2003 Trivolt");

  CHyperLink empty(&window);
  empty.SetUrl("https://www.halvarn.example/");
  empty.Prepare();
  EXPECT_EQ(empty.text(), "https://www.halvarn.example/");
  // A later address changes neither the text nor anything but the fit.
  link->SetUrl("https://other.example/");
  EXPECT_EQ(link->text(), "Copyright 2003 Trivolt");
}

TEST_F(HyperLinkTest, FitsItsTextKeepingTheEdgeItsAlignmentNames) {
  link->Prepare();
  const QFontMetrics metrics(link->font());
  const int w = metrics.horizontalAdvance(link->text());
  const int h = metrics.height();
  const QRect start(20, 30, 300, 41);
  const struct {
    Qt::Alignment alignment;
    QRect expected;
  } cases[] = {
      {Qt::AlignLeft | Qt::AlignTop, QRect(20, 30, w, h)},
      {Qt::AlignRight | Qt::AlignTop, QRect(320 - w, 30, w, h)},
      {Qt::AlignHCenter | Qt::AlignTop, QRect(20 + (300 - w) / 2, 30, 300 - 2 * ((300 - w) / 2), h)},
      {Qt::AlignLeft | Qt::AlignVCenter, QRect(20, 30 + (41 - h) / 2, w, 41 - 2 * ((41 - h) / 2))},
  };
  for (const auto& c : cases) {
    link->setGeometry(start);
    link->setAlignment(c.alignment);
    link->FitWindowToText();
    EXPECT_EQ(link->geometry(), c.expected) << c.alignment;
  }
  // A text taller than a vertically centred label moves both edges outward.
  link->setGeometry(20, 30, 300, 4);
  link->FitWindowToText();
  EXPECT_EQ(link->geometry().center().y(), QRect(20, 30, 300, 4).center().y());
  EXPECT_GE(link->height(), h - 1);
}

// When the desktop cannot open the address, the default browser's desktop entry is run:
// found through xdg-mime and the XDG data directories.
class BrowserFallbackTest : public HyperLinkTest {
 protected:
  void SetUp() override {
    HyperLinkTest::SetUp();
    SetOpenerStatus(3);  // xdg-open's "no method available"
    tools.AddScript("xdg-mime", "echo halvarn-test-browser.desktop");
    browser = tools.AddScript("browser", "");
    QDir(dataHome.path()).mkpath("applications");
    QFile entry(dataHome.filePath("applications/halvarn-test-browser.desktop"));
    entry.open(QIODevice::WriteOnly);
    entry.write(QString("[Desktop Entry]\nType=Application\nName=Test browser\nExec=\"%1\" --new-window %u\n")
                    .arg(browser)
                    .toUtf8());
    oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", oldDataHome); }

  QTemporaryDir dataHome;
  QByteArray oldDataHome;
  QString browser;
};

TEST_F(BrowserFallbackTest, TheBrowsersCommandRunsWhenTheDesktopCannotOpenTheAddress) {
  const QString address = "https://www.halvarn.example/link.php?halvarn1&a=\"b c\"";
  const struct {
    const char* what;
    std::function<void()> prepare;
    bool fallback;
  } cases[] = {
      {"the opener fails", [] {}, true},
      {"there is no opener", [&] { QFile::remove(tools.Path("xdg-open")); }, true},
      {"the opener dies", [&] { tools.AddScript("xdg-open", "kill -9 $$"); }, true},
      {"the opener opens it", [&] { SetOpenerStatus(0); }, false},
  };
  link->SetUrl(address);
  ShowPrepared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    if (c.fallback) {
      EXPECT_EQ(tools.ArgumentsOf("browser"), (QStringList{"--new-window", address}));
      EXPECT_EQ(tools.ArgumentsOf("xdg-mime"), (QStringList{"query", "default", "x-scheme-handler/https"}));
    } else {
      EXPECT_TRUE(OpenersEnded());
      EXPECT_FALSE(QFile::exists(tools.Path("browser") + ".args"));
    }
    QFile::remove(tools.Path("browser") + ".args");
  }
}

TEST_F(BrowserFallbackTest, AnAddressTooLongForTheCommandRunsNothingButStillVisits) {
  // The cut Exec line is the quoted path and " --new-window "; then a space, the address and
  // the terminator must fit 520 characters.
  const int longest = 520 - (browser.size() + 16) - 2;
  const QString site = "https://x.example/";
  const QString fits = site + QString(longest - site.size(), 'a');
  link->OpenUrl(fits);
  EXPECT_EQ(tools.ArgumentsOf("browser").value(1), fits);
  QFile::remove(tools.Path("browser") + ".args");

  link->SetUrl(fits + "a");
  ShowPrepared();
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(link->TextColour(), kVisited);
  EXPECT_TRUE(OpenersEnded());
  EXPECT_FALSE(QFile::exists(tools.Path("browser") + ".args"));
}

TEST_F(BrowserFallbackTest, ALinkThatGoesWhileTheOpenerRunsLeavesItToFinishAndRunsNoFallback) {
  // The opener waits for the test's word, then notes the address and fails.
  tools.AddScript("xdg-open", QString("while [ ! -e '%1' ]; do /bin/sleep 0.05; done\necho \"$1\" >> '%2'\nexit 3")
                                  .arg(tools.Path("go"), tools.Path("opened")));
  auto* owner = new CHyperLink(&window);
  owner->OpenUrl("https://www.halvarn.example/");
  ASSERT_EQ(tools.ArgumentsOf("xdg-open"), QStringList{"https://www.halvarn.example/"});
  delete owner;

  QFile(tools.Path("go")).open(QIODevice::WriteOnly);
  QFile opened(tools.Path("opened"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() > 0; }, 10000));
  // The watch went with its owner, so nothing is left to start the fallback.
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFile::exists(tools.Path("browser") + ".args"));
}

}  // namespace
}  // namespace halvarn::testing
