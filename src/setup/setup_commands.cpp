// The setup dialog's Help and Support commands.
#include <QDesktopServices>
#include <QUrl>
#include <string>

#include "base/data_dir.h"
#include "res/string_table.h"
#include "setup/mail_layer.h"
#include "setup/mail_result.h"
#include "setup/setup_dialog.h"

namespace halvarn {

namespace {
constexpr const char* kHelpFile = "halvarn.chm";
constexpr const char* kSupportSubject = "Halvarn Screensaver";
constexpr const char* supportDisplayName = "Halvarn Support";
constexpr const char* supportAddress = "support@halvarn.example";
}  // namespace

void CSetupDlg::OnHelpButton() {
  std::string path;
  // A data directory too long for the file name leaves nothing to open; Help reports nothing.
  if (!MakeDataPath(path, kHelpFile)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void CSetupDlg::OnSupportButton() {
  const std::optional<QString> tool = FindMailTool();
  if (!tool) {
    ShowOwnMessage(res::LoadString(res::kMailLoadFailed));
    return;
  }
  if (!IsUsableMailTool(*tool)) {
    ShowOwnMessage(res::LoadString(res::kMailInvalid));
    return;
  }
  // The dialog takes no input while the mail program is up: what the user does to it
  // meanwhile is dropped, not done afterwards. It has its focus back after.
  QWidget* focused = focusWidget();
  setEnabled(false);
  const std::uint32_t result = SendMail(*tool, MailMessage{kSupportSubject, supportDisplayName, supportAddress});
  setEnabled(true);
  activateWindow();
  if (focused) focused->setFocus();
  if (result != kMailSuccess && result != kMailUserAbort && result != kMailLoginFailure) {
    ShowOwnMessage(res::LoadString(res::kMailSendFailed));
  }
}

}  // namespace halvarn
