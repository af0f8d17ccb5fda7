// The dialog's Help and Support buttons: the help from the data directory in the viewer or
// browser the desktop has, the mail tool's failures and results.
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "res/setup_dialog_template.h"
#include "settings/saver_params.h"
#include "setup/mail_result.h"
#include "setup/setup_fixture.h"
#include "setup/stand_in_tools.h"
#include "setup/url_recorder.h"

namespace halvarn::testing {
namespace {

using Messages = std::vector<std::string>;

// A data directory with the help in both forms, stand-in desktop tools, and a default
// browser whose desktop entry runs a stand-in.
class HelpTest : public SetupDialogTest {
 protected:
  void SetUp() override {
    SetupDialogTest::SetUp();
    QDir(data.path()).mkpath("help");
    for (const QString& file : {QString("halvarn.chm"), QString("help/index.html")}) {
      QFile(data.filePath(file)).open(QIODevice::WriteOnly);
    }
    saver.params.dataDir = data.path().toStdString() + "/";
    browser = tools.AddScript("browser", "");
    QDir(dataHome.path()).mkpath("applications");
    QFile entry(dataHome.filePath("applications/stand-in-browser.desktop"));
    entry.open(QIODevice::WriteOnly);
    entry.write(QString("[Desktop Entry]\nType=Application\nName=Browser\nExec=\"%1\" %u\n").arg(browser).toUtf8());
    oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  }
  void TearDown() override {
    qputenv("XDG_DATA_HOME", oldDataHome);
    SetupDialogTest::TearDown();
  }

  // xdg-mime names a default application for these types only.
  void Register(const QStringList& types) {
    const QString answer = types.isEmpty() ? "" : QString("%1) echo stand-in-browser.desktop ;;").arg(types.join('|'));
    tools.AddScript("xdg-mime", QString("case \"$3\" in %1 esac").arg(answer));
  }
  QUrl Url(const QString& file) const { return QUrl::fromLocalFile(data.filePath(file)); }

  StandInTools tools;
  QTemporaryDir data;
  QTemporaryDir dataHome;
  QByteArray oldDataHome;
  QString browser;
  UrlRecorder files{"file"};
};

TEST_F(HelpTest, TheCompiledHelpWithAViewerElseTheHtmlIndexInTheBrowser) {
  const QString index = data.filePath("help/index.html");
  const struct {
    QStringList registered;
    QList<QUrl> opened;           // handed to the desktop
    QStringList browserArguments; // the default browser's own command
    Messages said;
  } cases[] = {
      {{"application/vnd.ms-htmlhelp"}, {Url("halvarn.chm")}, {}, {}},
      {{"application/x-chm", "text/html"}, {Url("halvarn.chm")}, {}, {}},
      {{"text/html", "x-scheme-handler/https"}, {Url("help/index.html")}, {}, {}},
      {{"x-scheme-handler/https"}, {}, {Url("help/index.html").toString()}, {}},
      {{}, {}, {}, {"No web browser or help viewer is set up to open the help.\n\nThe help is in " + index.toStdString()}},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.registered.join(' ').toStdString());
    Register(c.registered);
    QFile::remove(browser + ".args");
    files.opened.clear();
    messages.messages.clear();
    Click(res::kIdHelp);
    EXPECT_EQ(files.opened, c.opened);
    if (c.browserArguments.isEmpty()) {
      EXPECT_FALSE(QFile::exists(browser + ".args"));
    } else {
      EXPECT_EQ(tools.ArgumentsOf("browser"), c.browserArguments);
    }
    EXPECT_EQ(messages.messages, c.said);
  }
}

TEST_F(HelpTest, OnlyTheHelpThatIsThereIsOpenedOrNamed) {
  Open();
  // No compiled help: the HTML index, though a viewer is registered.
  QFile::remove(data.filePath("halvarn.chm"));
  Register({"application/vnd.ms-htmlhelp", "text/html"});
  Click(res::kIdHelp);
  EXPECT_EQ(files.opened, QList<QUrl>{Url("help/index.html")});

  // Only the compiled help and nothing to open it with: the message names it.
  QFile(data.filePath("halvarn.chm")).open(QIODevice::WriteOnly);
  QDir(data.filePath("help")).removeRecursively();
  Register({"text/html"});
  Click(res::kIdHelp);
  EXPECT_EQ(files.opened.size(), 1);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].ends_with("The help is in " + data.filePath("halvarn.chm").toStdString()));

  // No help at all, or a data directory that leaves no room for the file names: nothing
  // to open and nothing to tell.
  messages.messages.clear();
  QFile::remove(data.filePath("halvarn.chm"));
  Click(res::kIdHelp);
  saver.params.dataDir = "/" + std::string(255, 'd') + "/";
  Click(res::kIdHelp);
  EXPECT_EQ(files.opened.size(), 1);
  EXPECT_EQ(messages.messages, Messages{});
}

TEST_F(SetupDialogTest, SupportWithoutAMailToolSaysSo) {
  StandInTools tools;
  Open();
  Click(res::kIdSupport);
  EXPECT_EQ(messages.messages, Messages{"Unable to load mail system support."});

  tools.AddScript("xdg-email", "exit 0", false);
  Click(res::kIdSupport);
  EXPECT_EQ(messages.messages.back(), "Mail system DLL is invalid.");
  EXPECT_FALSE(QFile::exists(tools.Path("xdg-email") + ".args"));
}

TEST_F(SetupDialogTest, SupportJudgesTheMailToolsExitStatus) {
  const struct {
    int status;
    bool reported;
  } cases[] = {
      {0, false}, {kMailToolCancelledStatus, false}, {kMailToolLogonFailedStatus, false},
      {1, true},  {3, true},  {4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    StandInTools tools;
    tools.AddScript("xdg-email", QString("exit %1").arg(c.status));
    Open();
    messages.messages.clear();
    Click(res::kIdSupport);
    EXPECT_EQ(tools.ArgumentsOf("xdg-email"),
              (QStringList{"--subject", "Halvarn Screensaver", "Halvarn Support <support@halvarn.example>"}));
    EXPECT_EQ(messages.messages, c.reported ? Messages{"Send Mail failed to send message."} : Messages{});
    // The dialog has its input and its focus back.
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog->GetDlgItem(res::kIdSupport));
  }
}

// What a window manager sends when the user clicks the close box.
void RequestClose(const QWidget& window) {
  xcb_connection_t* connection = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const auto atom = [&](const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

// The input goes through the X server as a user's does, so it is queued as a user's is.
TEST_F(SetupDialogTest, InputToTheDialogWhileTheMailToolRunsIsDropped) {
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  ASSERT_FALSE(xdotool.isEmpty());
  const auto clickOn = [&](int id) {
    const QWidget* button = dialog->GetDlgItem(id);
    const QPoint at = button->mapToGlobal(button->rect().center());
    QProcess::execute(xdotool, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
  };
  const struct {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"a click on Cancel", [&] { clickOn(res::kIdCancel); }},
      {"a click on OK", [&] { clickOn(res::kIdOk); }},
      {"Esc", [&] { QProcess::execute(xdotool, {"key", "Escape"}); }},
      {"the close box", [&] { RequestClose(*dialog); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store = MemorySettingsStore{};
    StandInTools tools;
    // The tool waits until the test lets it end.
    tools.AddScript("xdg-email", QString("while [ ! -e '%1' ]; do /bin/sleep 0.05; done").arg(tools.Path("done")));
    Open();
    bool enabledDuring = true;
    // Only the mail wait's own loop runs between the input and the tool's end, so it is
    // that loop which meets the input.
    QTimer::singleShot(200, [&] {
      enabledDuring = dialog->isEnabled();
      c.act();
      QTimer::singleShot(500, [&] { QFile(tools.Path("done")).open(QIODevice::WriteOnly); });
    });
    Click(res::kIdSupport);
    QTest::qWait(300);  // input held back until now would land now
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(store.Values().empty());
  }
}

}  // namespace
}  // namespace halvarn::testing
