// The mail layer: hands a new message to the user's mail program through xdg-email.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace halvarn {

struct MailMessage {
  QString subject;
  QString recipientName;
  QString recipientAddress;  // a plain address
};

// "Loading the library": the first file named xdg-email in a directory of PATH, whatever
// kind of file it is. None when there is no such file.
std::optional<QString> FindMailTool();

// "The entry point": the found file is a regular file we may execute.
bool IsUsableMailTool(const QString& tool);

// Runs the tool with the subject and "name <address>" as the recipient, as an argument list,
// and waits for it while the event loop runs, so windows are drawn and input is delivered: a
// window that must take no input meanwhile is disabled by the caller. The exit status
// becomes a mail result code (see MailResultFromExitStatus).
std::uint32_t SendMail(const QString& tool, const MailMessage& message);

}  // namespace halvarn
