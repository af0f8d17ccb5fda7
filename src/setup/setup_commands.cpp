// The setup dialog's Help and Support commands.
#include <QString>
#include <optional>
#include <string>

#include "res/product_info.h"
#include "render/running_saver.h"
#include "res/string_table.h"
#include "setup/help_opener.h"
#include "setup/mail_layer.h"
#include "setup/mail_result.h"
#include "setup/setup_dialog.h"

namespace halvarn {

namespace {
constexpr const char* kSupportSubject = "Halvarn Screensaver";
constexpr const char* supportDisplayName = "Halvarn Support";
constexpr const char* supportAddress = res::kSupportAddress;
}  // namespace

void CSetupDlg::OnHelpButton() {
  // Help found but with nothing on the desktop to open it: the user is told where it is.
  if (const std::optional<std::string> place = OpenHelp(saver.params.dataDir)) {
    ShowOwnMessage(QString(res::LoadString(res::kHelpNotOpened)).arg(QString::fromStdString(*place)).toStdString());
  }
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
