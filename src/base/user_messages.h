// How the system tells the user of a failure and ends itself: behind an interface so the
// product shows modal message boxes, the screen-saver host writes to standard error and
// tests count what was said.
#pragma once
#include <string>

namespace halvarn {

class UserMessages {
 public:
  virtual ~UserMessages() = default;
  // A modal message titled with the application title, exclamation icon, OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // Ends the process normally with the exit code, output flushed. A test implementation may return.
  virtual void EndProcess(int exitCode);
  // The window the messages are about is gone and the process ends with it: messages open
  // now close as if confirmed, and later ones show nothing the user would have to confirm.
  virtual void DismissMessages() {}
};

// Until one is installed, messages go to standard error and EndProcess exits.
void SetUserMessages(UserMessages* messages);
// The channel installed now, so a window can pass messages on to it while it stands in front.
UserMessages& CurrentUserMessages();
void ShowUserMessage(const std::string& text);
void EndProcess(int exitCode);
void DismissUserMessages();

}  // namespace halvarn
