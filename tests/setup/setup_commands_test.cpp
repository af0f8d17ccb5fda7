// The dialog's Help and Support buttons: the help file from the data directory, the mail
// tool's failures and results.
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "res/setup_dialog_template.h"
#include "settings/saver_params.h"
#include "setup/mail_result.h"
#include "setup/setup_fixture.h"
#include "setup/stand_in_tools.h"
#include "setup/url_recorder.h"

namespace halvarn::testing {
namespace {

using Messages = std::vector<std::string>;

TEST_F(SetupDialogTest, HelpOpensTheHelpFileOfTheDataDirectory) {
  UrlRecorder files("file");
  Open();
  Params().dataDir = "/srv/halvarn data/";
  Click(res::kIdHelp);
  EXPECT_EQ(files.opened, QList<QUrl>{QUrl::fromLocalFile("/srv/halvarn data/halvarn.chm")});

  // A directory that leaves no room for the file name: nothing is opened, nothing said.
  Params().dataDir = "/" + std::string(255, 'd') + "/";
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

TEST_F(SetupDialogTest, TheDialogTakesNoInputWhileTheMailToolRuns) {
  StandInTools tools;
  // The tool waits until the test lets it end.
  tools.AddScript("xdg-email", QString("while [ ! -e '%1' ]; do /bin/sleep 0.05; done").arg(tools.Path("done")));
  Open();
  bool enabledDuring = true;
  QTimer::singleShot(200, [&] {
    enabledDuring = dialog->isEnabled();
    QFile(tools.Path("done")).open(QIODevice::WriteOnly);
  });
  Click(res::kIdSupport);
  EXPECT_FALSE(enabledDuring);
  EXPECT_TRUE(dialog->isEnabled());
}

}  // namespace
}  // namespace halvarn::testing
